#pragma once

#include "game/core/image_database.h"

namespace Tarv {

class UnlockableIconNode : public ImageNode {
    DERIVED_FIELDS(ImageNode, titleText, descriptionText)

public:
    const std::string& TitleText() const { return titleText; }
    const std::string& DescriptionText() const { return descriptionText; }

private:
    std::string titleText;
    std::string descriptionText;
};

/// The icon and the texts that announce a feature, by its unlock key.
class UnlockableIconDatabase : public StaticImageBaseDatabase<UnlockableIconDatabase, UnlockableIconNode> {};

} // namespace Tarv
