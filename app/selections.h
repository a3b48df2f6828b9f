// The four things the panel selects, one value per state, and the one table per selection of the
// words that name them: the panel button's name (which the recorder's command line types) and
// the label the panel shows on it.
#pragma once

#include <cstddef>
#include <string_view>

// The disturbance fed into the rope's left end.
enum class PulseShape {
    none,        // no disturbance runs; the hand holds point 0 where it was last put
    narrowHump,  // one short raised cosine
    wideHump,    // one long raised cosine
    sine,        // a sine wave that runs until something else is selected
    trapezoid,   // a crest with straight flanks and a flat top
};

// The rope's end, which decides how the reflected wave is signed.
enum class EndType {
    loose,  // a crest comes back as a crest
    fixed,  // a crest comes back as a trough; the end is drawn clamped
};

// Whether the animation runs by itself.
enum class RunMode {
    run,   // one pass after another
    step,  // each pass waits for a left press
};

// The display variant: on how many separate axes the three curves are drawn.
enum class CurveSet {
    oneAxis,
    twoAxes,
    threeAxes,
};

template <typename Value>
struct SelectionWord {
    std::string_view word;   // the button's name, as a script or the recorder's command line types it
    std::string_view label;  // the text on the panel button; empty where the button shows a picture
    Value value;
};

inline constexpr SelectionWord<PulseShape> pulseShapeWords[] = {
    {"gs", "", PulseShape::narrowHump},
    {"g", "", PulseShape::wideHump},
    {"s", "", PulseShape::sine},
    {"t", "", PulseShape::trapezoid},
};
inline constexpr SelectionWord<EndType> endTypeWords[] = {
    {"fest", "fest", EndType::fixed},
    {"lose", "lose", EndType::loose},
};
inline constexpr SelectionWord<RunMode> runModeWords[] = {
    {"step", "Step", RunMode::step},
    {"run", "Run", RunMode::run},
};
inline constexpr SelectionWord<CurveSet> curveSetWords[] = {
    {"1", "1", CurveSet::oneAxis},
    {"2", "2", CurveSet::twoAxes},
    {"3", "3", CurveSet::threeAxes},
};

// The row of the table that holds value; every value but PulseShape::none has one.
template <typename Value, std::size_t count>
constexpr const SelectionWord<Value>& wordRow(const SelectionWord<Value> (&words)[count], Value value) {
    for (const SelectionWord<Value>& row : words)
        if (row.value == value) return row;
    throw "a selection value without a word";  // in a constant expression this stops the build
}

// The button name of value.
template <typename Value, std::size_t count>
constexpr std::string_view wordOf(const SelectionWord<Value> (&words)[count], Value value) {
    return wordRow(words, value).word;
}

// The value a button name stands for; false when the word is none of the table's.
template <typename Value, std::size_t count>
constexpr bool valueOf(const SelectionWord<Value> (&words)[count], std::string_view word, Value& value) {
    for (const SelectionWord<Value>& row : words) {
        if (row.word != word) continue;
        value = row.value;
        return true;
    }
    return false;
}

// Where the three curves' axes lie for a display variant: the row of the axis less curveOffset(), in px.
struct AxisRows {
    CurveSet curveSet;
    int baseY1, baseY2, baseY3;
};
inline constexpr AxisRows axisRowTable[] = {
    {CurveSet::oneAxis, 200, 200, 200},
    {CurveSet::twoAxes, 130, 130, 280},
    {CurveSet::threeAxes, 100, 200, 340},
};

constexpr const AxisRows& axisRowsOf(CurveSet curveSet) {
    for (const AxisRows& rows : axisRowTable)
        if (rows.curveSet == curveSet) return rows;
    throw "a display variant without axis rows";
}
