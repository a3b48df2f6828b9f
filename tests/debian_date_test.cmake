# The changelog's signature date against days whose weekday is known: leap days, the turn of a
# century, January and February (which the weekday rule counts in the year before) and the release.
# Run as: cmake -DDEBIAN_DATE=packaging/linux/debian_date.cmake -P debian_date_test.cmake
include(${DEBIAN_DATE})
set(cases
  "2026-12-18=Fri, 18 Dec 2026 17:30:00 +0000"
  "2024-02-29=Thu, 29 Feb 2024 17:30:00 +0000"
  "2000-01-01=Sat, 01 Jan 2000 17:30:00 +0000"
  "2000-02-29=Tue, 29 Feb 2000 17:30:00 +0000"
  "1900-03-01=Thu, 01 Mar 1900 17:30:00 +0000"
  "2023-03-01=Wed, 01 Mar 2023 17:30:00 +0000"
  "2026-08-09=Sun, 09 Aug 2026 17:30:00 +0000"
  "2027-01-31=Sun, 31 Jan 2027 17:30:00 +0000")
set(wrong 0)
foreach(case IN LISTS cases)
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${case}")
  set(date ${CMAKE_MATCH_1})
  set(expected "${CMAKE_MATCH_2}")
  debian_changelog_date(written ${date} 17:30:00)
  if(NOT written STREQUAL expected)
    message(SEND_ERROR "${date}: wrote '${written}', expected '${expected}'")
    math(EXPR wrong "${wrong} + 1")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "${wrong} changelog dates wrong")
endif()
