#pragma once

#include "game/core/image_database.h"

namespace Tarv {

// TODO: objectives have no goals, prizes or calendars yet, and the two tables of them are empty.
class ObjectivesElement : public StaticChildElement {};
class ObjectivesScheduleElement : public StaticChildElement {};

class ObjectivesDatabase : public ScriptableDatabase<ObjectivesDatabase, ObjectivesElement> {};
class ObjectivesSchedule : public ScriptableDatabase<ObjectivesSchedule, ObjectivesScheduleElement> {};
/// Icons by objective key.
class ObjectivesIconDatabase : public StaticImageDatabase<ObjectivesIconDatabase> {};
/// The characters on the board's objective cards.
class ObjectiveCharacterImageDatabase : public StaticImageDatabase<ObjectiveCharacterImageDatabase> {};

} // namespace Tarv
