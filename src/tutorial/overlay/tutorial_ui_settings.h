#pragma once

#include "engine/assets/assets.h"
#include "foundation/kernel/collections/serializable_dictionary.h"

namespace kinfolds::tutorial {

// Maps the ids that tutorial scripts use to the overlay's templates: highlights, message layouts, dialogue characters
// and cinematics, and names the cinematic shown once before the first game.
class TutorialUISettings : public engine::Asset {
public:
    using Templates = foundation::SerializableDictionary<std::string, engine::AssetReference>;

    static void Describe(engine::Fields<TutorialUISettings>& fields);

    const Templates& highlightTemplates() const { return m_highlightTemplates; }
    const Templates& popupLayoutTemplates() const { return m_popupLayoutTemplates; }
    const Templates& characterTemplates() const { return m_characterTemplates; }
    const Templates& cinematicTemplates() const { return m_cinematicTemplates; }
    const std::string& initialCinematicSku() const { return m_initialCinematicSku; }

private:
    Templates m_highlightTemplates;
    Templates m_popupLayoutTemplates;
    Templates m_characterTemplates;
    Templates m_cinematicTemplates;
    std::string m_initialCinematicSku;
};

}  // namespace kinfolds::tutorial
