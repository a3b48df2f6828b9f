// The frame numbers as the recorder's command line writes them: whole numbers, --frames' "A:B" or
// "A:B:STEP" and --predict's "N,N,...". The browser page reads its worksheet's lists with the same.
#pragma once

#include <string_view>
#include <vector>

inline constexpr int largestPassNumber = 99999;  // keeps a typo from recording for hours

// Digits only, from low to high: no sign, no space, no fraction.
bool parseWholeNumber(std::string_view text, int low, int high, int& value);
// "A:B" or "A:B:STEP", each from 0 to largestPassNumber and STEP from 1; A above B is the caller's.
bool parseFrameRange(std::string_view text, int& first, int& last, int& step);
// "N" or "N,N,...", appended to frames; frames as it was where the text is not such a list.
bool parseFrameList(std::string_view text, std::vector<int>& frames);
