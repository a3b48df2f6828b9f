// The three waves of a rope point as people read them: upward displacement counts positive, the
// other way round from the screen's y, which grows downwards. The CSV and the time diagram both
// take their numbers from here, so the two can never disagree in sign.
#pragma once

struct UpwardWaves {
    double incident;   // y1, px
    double reflected;  // y2, px
    double resulting;  // y3 = y1 + y2, px
};

// The rope point's waves as the wave model holds them now.
UpwardWaves upwardWaves(int point);
