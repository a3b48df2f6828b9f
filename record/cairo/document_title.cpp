#include "record/cairo/document_title.h"

#include "record/text/pass_word.h"

namespace {

// The shapes as the guide and the page name them.
struct ShapeName {
    PulseShape shape;
    const char* name;  // as within a sentence
};
constexpr ShapeName shapeNames[] = {
    {PulseShape::narrowHump, "schmaler Wellenberg"},
    {PulseShape::wideHump, "breiter Wellenberg"},
    {PulseShape::sine, "Sinuswelle"},
    {PulseShape::trapezoid, "Trapez"},
};
constexpr const char* noShape = "Seil";

std::string shapeName(PulseShape shape) {
    for (const ShapeName& row : shapeNames)
        if (row.shape == shape) return row.name;
    return noShape;
}

// "am festen Ende", as the sentence takes it.
std::string atEnd(EndType end) { return end == EndType::fixed ? "am festen Ende" : "am losen Ende"; }

// Every shape fed in, "dann" between: a pass that feeds none (before the first shape, after a
// hump has gone in, after a reset) shows what the shape before left on the rope.
std::string shapesShown(const std::vector<SceneChange>& scenes) {
    std::string text;
    PulseShape last = PulseShape::none;
    for (const SceneChange& scene : scenes) {
        if (scene.shape == PulseShape::none || scene.shape == last) continue;
        text += (text.empty() ? "" : ", dann ") + shapeName(scene.shape);
        last = scene.shape;
    }
    return text.empty() ? noShape : text;
}

// "am festen Ende, ab Schritt 61 am losen Ende": the end at firstFrame, then each change after it.
std::string endsShown(const std::vector<SceneChange>& scenes, int firstFrame) {
    EndType end = scenes.front().end;
    std::size_t next = 0;
    for (; next < scenes.size() && scenes[next].frame <= firstFrame; ++next) end = scenes[next].end;
    std::string text = atEnd(end);
    for (; next < scenes.size(); ++next) {
        if (scenes[next].end == end) continue;
        end = scenes[next].end;
        text += ", ab " + std::string(passWord) + " " + std::to_string(scenes[next].frame) + " " + atEnd(end);
    }
    return text;
}

// The first letter upper case, as a title starts; every shape's name begins with an ASCII letter.
std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

void noteScene(std::vector<SceneChange>& scenes, int frame, PulseShape shape, EndType end) {
    if (!scenes.empty() && scenes.back().shape == shape && scenes.back().end == end) return;
    scenes.push_back({frame, shape, end});
}

std::string sceneTitle(const std::vector<SceneChange>& scenes, int firstFrame) {
    if (scenes.empty()) return noShape;
    return capitalised(shapesShown(scenes)) + " " + endsShown(scenes, firstFrame);
}

std::string sheetDocumentTitle(std::string_view title, const std::vector<SceneChange>& scenes, int firstFrame) {
    if (title.empty()) return sceneTitle(scenes, firstFrame);
    std::string text(title);
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

std::string traceDocumentTitle(const std::vector<SceneChange>& scenes, int firstFrame, int point) {
    return sceneTitle(scenes, firstFrame) + ", Punkt " + std::to_string(point);
}

std::string energyDocumentTitle(const std::vector<SceneChange>& scenes, int firstFrame) {
    return sceneTitle(scenes, firstFrame) + ", Energie";
}
