#include "engine/render/sprite.h"

#include <glm/ext/matrix_clip_space.hpp>

#include "base/format.h"
#include "base/stored_file.h"
#include "engine/assets/fields.h"
#include "engine/assets/node.h"
#include "engine/render/drawing/painter.h"
#include "engine/render/model/model.h"

namespace kinfolds::engine {
namespace {

constexpr float PortraitOutlineWidth = 0.03f;

// Icons are drawn from a little under 100 to 256 units across on a 1080 x 1920 screen; one drawn smaller than that
// would be blurred wherever it is shown large.
constexpr float SmallestIcon = 96;

// The number of an attribute of the drawing's <svg> element, or nothing.
std::optional<std::string> Attribute(std::string_view element, std::string_view name) {
    const std::string opening = " " + std::string(name) + "=\"";
    const std::size_t start = element.find(opening);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t from = start + opening.size();
    const std::size_t end = element.find('"', from);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(element.substr(from, end - from));
}

// A picture is rendered at the size that its drawing states. The drawing must fill that size, or the picture shows it
// shrunk or squeezed inside a transparent margin; an icon must be square and drawn no smaller than it is shown.
void CheckSize(const std::string& address, const std::string& drawing) {
    const std::size_t start = drawing.find("<svg");
    if (start == std::string::npos) return;
    const std::string_view element = std::string_view(drawing).substr(start, drawing.find('>', start) - start);
    const std::string place = Format("assets/{0}:{1}", Path(address).replace_extension(".svg").string().substr(7),
                                     std::count(drawing.begin(), drawing.begin() + start, '\n') + 1);
    const auto width = Attribute(element, "width");
    const auto height = Attribute(element, "height");
    if (!width || !height) throw AssetException(place + ": a picture states its width and height in pixels");
    float across = 0;
    float down = 0;
    std::istringstream(*width) >> across;
    std::istringstream(*height) >> down;
    if (across <= 0 || down <= 0) throw AssetException(Format("{0}: {1} x {2} is no size", place, *width, *height));
    if (const auto box = Attribute(element, "viewBox")) {
        float left = 0;
        float top = 0;
        float boxAcross = 0;
        float boxDown = 0;
        std::istringstream(*box) >> left >> top >> boxAcross >> boxDown;
        if (boxAcross > 0 && boxDown > 0 && std::abs(across / down - boxAcross / boxDown) > 0.01f * across / down) {
            throw AssetException(Format("{0}: its drawing of {1} x {2} does not fill its picture of {3} x {4}", place,
                                        boxAcross, boxDown, *width, *height));
        }
    }
    if (address.find("/Icons/") == std::string::npos) return;
    if (across != down)
        throw AssetException(Format("{0}: an icon is square, and this is {1} x {2}", place, *width, *height));
    if (across < SmallestIcon) {
        throw AssetException(Format("{0}: an icon of {1} x {2} is blurred where it is shown; draw it at {3} or more",
                                    place, *width, *height, SmallestIcon));
    }
}

Vector4 ReadBorder(const std::string& address, const std::string& drawing) {
    constexpr std::string_view Attribute = "data-border=\"";
    Vector4 border(0);
    if (const std::size_t start = drawing.find(Attribute); start != std::string::npos) {
        std::istringstream(drawing.substr(start + Attribute.size())) >> border.x >> border.y >> border.z >> border.w;
    }
    return border;
}

// A square picture of a figure, seen from the front and a little from one side.
struct Portrait {
    static void Describe(Fields<Portrait>& fields) {
        fields.Required("model", &Portrait::model);
        fields.Optional("centre", &Portrait::centre);
        fields.Optional("span", &Portrait::span);
        fields.Optional("turn", &Portrait::turn);
        fields.Optional("pixels", &Portrait::pixels);
    }

    void Draw() const {
        const float half = span.value_or(model->portraitSpan) / 2;
        RenderView view;
        view.view = glm::mat4_cast(glm::inverse(Euler(4, 180 + turn, 0)));
        view.view[3] = view.view * Vector4(0, -centre.value_or(model->portraitCentre), 0, 0) + Vector4(0, 0, 0, 1);
        view.projection = glm::orthoLH_NO(-half, half, -half, half, -5.0f, 5.0f);
        Painter painter(view);
        const std::vector<Matrix4>& pose = model->RestPose();
        painter.DrawSurface(model->Surface(Model::Detail::CloseUp), pose, {});
        painter.DrawOutline(model->Hull(Model::Detail::CloseUp), pose, OutlineInk, PortraitOutlineWidth);
    }

    std::shared_ptr<Model> model;
    // In place of the model's own framing.
    std::optional<float> centre;
    std::optional<float> span;
    float turn = 16;
    int pixels = 384;
};

}  // namespace

std::shared_ptr<Asset> Sprite::LoadPicture(const std::string& address, const Path& file) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::make_shared<Texture>(file);
    const auto drawingFile = Assets::Locate(Path(address).replace_extension(".svg"));
    const std::string drawing = drawingFile ? ReadStoredFile(*drawingFile).value_or("") : "";
    CheckSize(address, drawing);
    sprite->border = ReadBorder(address, drawing);
    return sprite;
}

std::shared_ptr<Asset> Sprite::LoadPortrait(const std::string& address, const Path&) {
    const Node document = Assets::Document(address);
    const auto portrait = document.As<Portrait>();
    // A picture of no pixels draws nothing, which the life bars show as a black disc.
    if (portrait.pixels < 1) document["pixels"].Fail(Format("a portrait of {0} pixels draws nothing", portrait.pixels));
    auto sprite = std::make_shared<Sprite>();
    // Kept under the address of the picture it draws, whichever of its two addresses it was asked by, which is the
    // name the build ships it under.
    const std::string picture = Path(address).replace_extension(".png").string();
    sprite->texture = std::make_shared<Texture>(glm::ivec2(portrait.pixels), [portrait] { portrait.Draw(); }, picture);
    return sprite;
}

}  // namespace kinfolds::engine
