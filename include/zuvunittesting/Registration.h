// Registration of tests from a test module's source files, at static initialisation
// (CaseRegistration.h), with the registry and the tree of tests that hand-written factories use.
#ifndef ZUVUNITTESTING_REGISTRATION_H
#define ZUVUNITTESTING_REGISTRATION_H

#include <cstddef>
#include <cstring>

#include <zuvcore/TextConversion.h>

#include <zuvunittesting/CaseRegistration.h>
#include <zuvunittesting/Check.h>
#include <zuvunittesting/TestRegistry.h>
#include <zuvunittesting/TestTree.h>

#endif
