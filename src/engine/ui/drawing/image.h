#pragma once

#include <optional>

#include "engine/ui/drawing/graphic.h"

namespace kinfolds::engine {

class Sprite;

// Shows a sprite, and nothing while it has none. A sprite with a border is sliced, so that only its middle stretches.
class Image : public Graphic {
public:
    // Contain shows all of the sprite in its own proportions, Cover crops it to fill the rectangle.
    enum class Fit { Contain, Cover, Stretch };
    // Which part is drawn while the fill amount is below 1. The radial kinds start at the top.
    enum class Fill { FromLeft, FromRight, FromBottom, FromTop, Clockwise, CounterClockwise };

    static void Describe(Fields<Image>& fields);

    const std::shared_ptr<Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { Change(m_sprite, sprite); }
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount) { Change(m_fillAmount, amount > 0 ? std::min(amount, 1.0f) : 0); }

    std::shared_ptr<Texture> Picture() const override;

protected:
    void BuildMesh(UiMesh& mesh, const Rect& area) override;
    // Builds all of it, whatever the fill amount.
    virtual void BuildWhole(UiMesh& mesh, const Rect& area) const;

    bool FillsRadially() const { return m_fill == Fill::Clockwise || m_fill == Fill::CounterClockwise; }
    Rect FilledPart(const Rect& area) const;
    Vector4 Radii() const;

private:
    void AddSlices(UiMesh& mesh, const Rect& area, const UiVertex& model) const;
    UiMesh CutToSector(const UiMesh& mesh, Vector2 centre) const;

    std::shared_ptr<Sprite> m_sprite;
    Fit m_fit = Fit::Contain;
    Fill m_fill = Fill::FromLeft;
    float m_fillAmount = 1;
    float m_radius = 0;
    std::optional<Vector4> m_corners;
};

// A rounded box drawn by the shader, sharp at any size: the stuff of panels, buttons, bars and badges. Its gloss, shade
// and lip follow its colour, so one style serves every colour. A sprite, if it has one, is drawn over the box.
class Panel : public Image {
public:
    static void Describe(Fields<Panel>& fields);

    Color OutlineColor() const { return m_outlineColor; }
    void SetOutlineColor(Color color) { Change(m_outlineColor, color); }

protected:
    void BuildMesh(UiMesh& mesh, const Rect& area) override;
    void BuildWhole(UiMesh& mesh, const Rect& area) const override;

private:
    UiVertex BoxOf(Color fill) const;
    void AddFace(UiMesh& mesh, const Rect& face) const;
    void AddGloss(UiMesh& mesh, const Rect& face) const;

    float m_outline = 0;
    Color m_outlineColor{0, 0, 0, 1};
    std::optional<Color> m_bottomColor;
    float m_shade = 0;
    float m_gloss = 0;
    float m_lip = 0;
    float m_softness = 0;
    // Units drawn beyond the left and right sides, which the pointer does not reach: a backdrop then covers the
    // display even where its canvas is a narrower column.
    float m_bleed = 0;
};

}  // namespace kinfolds::engine
