// Everything a test module needs: the tree, the registry, the context, failures and the driver.
#ifndef ZUVUNITTESTING_ZUVUNITTESTING_H
#define ZUVUNITTESTING_ZUVUNITTESTING_H

#include <zuvcore/zuvcore.h>

#include <zuvunittesting/Check.h>
#include <zuvunittesting/Export.h>
#include <zuvunittesting/Library.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/Registration.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/TestRegistry.h>
#include <zuvunittesting/TestTree.h>
#include <zuvunittesting/TestVisitor.h>
#include <zuvunittesting/Testing.h>

#endif
