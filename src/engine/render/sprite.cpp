#include "engine/render/sprite.h"

#include <glm/ext/matrix_clip_space.hpp>

#include "engine/assets/fields.h"
#include "engine/render/drawing/painter.h"
#include "engine/render/model/model.h"

namespace kinfolds::engine {
namespace {

constexpr float PortraitOutlineWidth = 0.03f;

Vector4 ReadBorder(const std::string& address) {
    constexpr std::string_view Attribute = "data-border=\"";
    const auto file = Assets::Locate(Path(address).replace_extension(".svg"));
    const std::string drawing = file ? ReadFile(*file) : "";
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
    sprite->border = ReadBorder(address);
    return sprite;
}

std::shared_ptr<Asset> Sprite::LoadPortrait(const std::string& address, const Path&) {
    const auto portrait = Assets::Document(address).As<Portrait>();
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::make_shared<Texture>(glm::ivec2(portrait.pixels), [portrait] { portrait.Draw(); }, address);
    return sprite;
}

}  // namespace kinfolds::engine
