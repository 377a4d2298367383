// The light header of a test file, the one to include by default: every test and check macro.
// Its parts (private; include this header, not them): the checks (CheckMacros.h), test functions
// (CaseRegistration.h), fixtures (FixtureCases.h), rows and types (RowCases.h), sections (Sections.h),
// environments (Environment.h), tags (TestTags.h). Light, for the fixed cost that every test file pays:
// it pulls in no Boost and, of the standard library, only <cstddef>, <iosfwd>, <new>, <type_traits>,
// <typeinfo> and <utility>; the texts of failures are built by the library. Contract:
// - Every macro works as with <zuvunittesting/Testing.h>, which adds the library's classes, the
//   trace stream's LineEnd and Utf8, the heavier standard headers and ValueText().
// - Values are written as there: a ZuvValueText(const T&) of yours returning std::string (your
//   header includes <string>), text and containers by their members, std::optional by has_value().
// - A type written by its stream insertion needs an operator<< that takes std::ostream& to be
//   declared (its header includes <ostream> or <iosfwd>); the insertions that are members of
//   std::ostream (a type that converts to a number, say) count only where <ostream> is included.
// - ZUV_TEST_CONTEXT's body may use the context's members after <zuvunittesting/TestContext.h>.
#ifndef ZUVUNITTESTING_TESTMACROS_H
#define ZUVUNITTESTING_TESTMACROS_H

#include <zuvunittesting/CaseRegistration.h>
#include <zuvunittesting/CheckMacros.h>
#include <zuvunittesting/Environment.h>
#include <zuvunittesting/FixtureCases.h>
#include <zuvunittesting/RowCases.h>
#include <zuvunittesting/Sections.h>
#include <zuvunittesting/TestTags.h>

#endif
