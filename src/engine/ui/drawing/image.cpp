/*
 * Turns sprites and rounded boxes into triangles. Image::BuildMesh has BuildWhole make the full
 * picture, then cuts away what the fill amount leaves out, along a line or as a sector. Panel
 * overrides both steps: it stacks lip, face, gloss and sprite, and shortens a straight bar instead
 * of cutting it. BuildWhole is virtual, so the cutting code also serves panels.
 */
#include "engine/ui/drawing/image.h"

#include <array>
#include <glm/gtc/constants.hpp>

#include "engine/assets/fields.h"
#include "engine/render/sprite.h"

namespace kinfolds::engine {
namespace {

Color Darkened(Color color, float amount) {
    return {color.r * (1 - amount), color.g * (1 - amount), color.b * (1 - amount), color.a};
}

}  // namespace

void Image::Describe(Fields<Image>& fields) {
    fields.Base<Graphic>();
    fields.Property("sprite", &Image::GetSprite, &Image::SetSprite);
    fields.Optional("fit", &Image::m_fit);
    fields.Optional("fill", &Image::m_fill);
    fields.Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount);
    fields.Optional("radius", &Image::m_radius);
    fields.Optional("corners", &Image::m_corners);
}

std::shared_ptr<Texture> Image::Picture() const {
    return m_sprite ? m_sprite->texture : nullptr;
}

// The separate corners replace the single radius altogether.
Vector4 Image::Radii() const {
    return m_corners.value_or(Vector4(m_radius));
}

// For an area 200 wide at 0.25, FromRight gives a strip 50 wide that starts at 150. The radial
// kinds get the whole area.
Rect Image::FilledPart(const Rect& area) const {
    const Vector2 part = area.size * m_fillAmount;
    switch (m_fill) {
        case Fill::FromLeft: return {area.min, {part.x, area.size.y}};
        case Fill::FromRight: return {{area.Max().x - part.x, area.min.y}, {part.x, area.size.y}};
        case Fill::FromBottom: return {area.min, {area.size.x, part.y}};
        case Fill::FromTop: return {{area.min.x, area.Max().y - part.y}, {area.size.x, part.y}};
        default: return area;
    }
}

void Image::BuildMesh(UiMesh& mesh, const Rect& area) {
    // An area without width or height must stop here, as Contain would divide zero by zero.
    if (m_fillAmount <= 0 || area.size.x <= 0 || area.size.y <= 0) return;
    BuildWhole(mesh, area);
    if (m_fillAmount >= 1) return;
    if (FillsRadially()) {
        mesh = CutToSector(mesh, area.Center());
        return;
    }
    // Indexed by Fill, so the order must match its first four values; the radial ones have
    // returned by now.
    constexpr std::array<Vector2, 4> kInwards{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
    const Vector2 inwards = kInwards[static_cast<std::size_t>(m_fill)];
    // The cut passes through the fill's edge: FromLeft at 0.25 in an area 200 wide puts it 50 from
    // the left, and the part to its left is kept.
    mesh = CutMesh(mesh, area.Center() + inwards * area.size * (0.5f - m_fillAmount), inwards);
}

// The hand starts at the top, and `behindHand` points from it to the side already swept. One pair
// of cuts can only leave a sector of up to half a turn, so a larger one is the whole first half
// plus a cut piece of the second. Clockwise, 0.25 keeps the upper right quarter; 0.75 keeps the
// right half and the lower left quarter.
UiMesh Image::CutToSector(const UiMesh& mesh, Vector2 centre) const {
    const float side = m_fill == Fill::Clockwise ? 1 : -1;
    const float angle = m_fillAmount * glm::two_pi<float>();
    const Vector2 behindHand(-side * std::cos(angle), std::sin(angle));
    UiMesh firstHalf = CutMesh(mesh, centre, {side, 0});
    if (m_fillAmount <= 0.5f) return CutMesh(firstHalf, centre, behindHand);
    const UiMesh rest = CutMesh(CutMesh(mesh, centre, {-side, 0}), centre, behindHand);
    firstHalf.insert(firstHalf.end(), rest.begin(), rest.end());
    return firstHalf;
}

void Image::BuildWhole(UiMesh& mesh, const Rect& area) const {
    if (!m_sprite) return;
    const UiVertex model{.color = GetColor(), .radii = Radii(), .fill = UiVertex::Picture};
    // A bordered sprite is always stretched over the area, so the fit does not matter to it.
    if (m_sprite->border != Vector4(0)) return AddSlices(mesh, area, model);

    Vector2 size = area.size;
    Vector2 shown(1);
    const Vector2 scales = size / Vector2(m_sprite->Size());
    // A square sprite in an area of 200 by 100 has scales 2 and 1. Contain shrinks the quad to 100
    // by 100, while Cover keeps the area and shows the middle half of the sprite's height.
    if (m_fit == Fit::Contain) size *= std::min(scales.x, scales.y) / scales;
    if (m_fit == Fit::Cover) shown = scales / std::max(scales.x, scales.y);
    const Vector2 corner = area.Center() - size / 2.0f;
    const auto add = model.radii == Vector4(0) ? AddQuad : AddRoundedBox;
    add(mesh, {corner, size}, model, 0.5f - shown / 2.0f, 0.5f + shown / 2.0f);
}

void Image::AddSlices(UiMesh& mesh, const Rect& area, const UiVertex& model) const {
    const Vector4 border = m_sprite->border;
    const Vector2 size(m_sprite->Size());
    // Borders shrink together when the rectangle is too small for them.
    const Vector4 edge =
        border * std::min({1.0f, area.size.x / (border.x + border.z), area.size.y / (border.y + border.w)});
    // Borders of 30 and 30 in a width of 40 shrink to 20 each, which leaves the middle column
    // empty but never reversed.
    const std::array xs{0.0f, edge.x, area.size.x - edge.z, area.size.x};
    const std::array ys{0.0f, edge.y, area.size.y - edge.w, area.size.y};
    const std::array us{0.0f, border.x / size.x, 1 - border.z / size.x, 1.0f};
    // Runs from 1 down to 0 because v grows downwards in the picture while y grows upwards in the
    // rectangle.
    const std::array vs{1.0f, 1 - border.y / size.y, border.w / size.y, 0.0f};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            AddQuad(mesh,
                    Rect::FromCorners(area.min + Vector2(xs[column], ys[row]),
                                      area.min + Vector2(xs[column + 1], ys[row + 1])),
                    model, {us[column], vs[row + 1]}, {us[column + 1], vs[row]});
        }
    }
}

void Panel::Describe(Fields<Panel>& fields) {
    fields.Base<Image>();
    fields.Optional("outline", &Panel::m_outline);
    fields.Optional("outlineColor", &Panel::m_outlineColor);
    fields.Optional("bottomColor", &Panel::m_bottomColor);
    fields.Optional("shade", &Panel::m_shade);
    fields.Optional("gloss", &Panel::m_gloss);
    fields.Optional("lip", &Panel::m_lip);
    fields.Optional("softness", &Panel::m_softness);
    fields.Optional("bleed", &Panel::m_bleed);
}

// The path through Image leaves out the bleed.
void Panel::BuildMesh(UiMesh& mesh, const Rect& area) {
    // A bar gets shorter instead of being cut, so that its end stays round.
    if (FillsRadially() || GetSprite()) return Image::BuildMesh(mesh, area);
    const Rect part = FilledPart(area);
    BuildWhole(mesh, {part.min - Vector2(m_bleed, 0), part.size + Vector2(2 * m_bleed, 0)});
}

void Panel::BuildWhole(UiMesh& mesh, const Rect& area) const {
    // The lip takes its height from the face: with a lip of 6 in a height of 60, both boxes are 54
    // high and the face sits 6 higher. The order of the calls below is the order of drawing.
    const Rect face = Rect::FromCorners(area.min + Vector2(0, m_lip), area.Max());
    if (m_lip > 0) AddRoundedBox(mesh, {area.min, face.size}, BoxOf(Darkened(GetColor(), 0.35f)));
    AddFace(mesh, face);
    if (m_gloss > 0) AddGloss(mesh, face);
    Image::BuildWhole(mesh, face);
}

UiVertex Panel::BoxOf(Color fill) const {
    UiVertex box{.color = fill, .outlineColor = m_outlineColor, .radii = Radii()};
    // A box that is only an outline has no fill to fade with.
    if (fill.a > 0) box.outlineColor.a *= fill.a;
    box.outline = m_outline;
    box.softness = m_softness;
    return box;
}

void Panel::AddFace(UiMesh& mesh, const Rect& face) const {
    // The mesh may already hold the lip, whose colour must stay as it is.
    const std::size_t first = mesh.size();
    const UiVertex box = BoxOf(GetColor());
    const bool isPlain = box.radii == Vector4(0) && m_outline <= 0 && m_softness <= 0;
    (isPlain ? AddQuad : AddRoundedBox)(mesh, face, box, {0, 0}, {1, 1});
    for (std::size_t i = first; i < mesh.size(); ++i) {
        // Box coordinates count from the centre, so a negative y marks the lower vertices.
        // Colouring only those makes the card blend from top to bottom.
        if (mesh[i].inBox.y < 0) mesh[i].color = m_bottomColor.value_or(Darkened(GetColor(), m_shade));
    }
}

void Panel::AddGloss(UiMesh& mesh, const Rect& face) const {
    // A face 100 high with an outline of 2 gets an inset of 9 and a band about 34 high. The limits
    // of 8 and 48 keep the band from growing with large panels.
    const float inset = m_outline + std::min(8.0f, face.size.y * 0.07f);
    const float height = std::min(48.0f, (face.size.y - 2 * inset) * 0.42f);
    // The panel's alpha is multiplied in so that the gloss fades with it. The radius shrinks with
    // the inset, to keep the band's corners close to the curve of the face.
    const UiVertex band{.color = {1, 1, 1, m_gloss * GetColor().a}, .radii = Vector4(Radii().x - inset * 0.7f)};
    AddRoundedBox(mesh, Rect::FromCorners({face.min.x + inset, face.Max().y - inset - height}, face.Max() - inset),
                  band);
}

}  // namespace kinfolds::engine
