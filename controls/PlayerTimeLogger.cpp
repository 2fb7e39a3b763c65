/*
 * When beta logging is on, writes one log line with the active player's name and four stored play
 * times, each cut to whole seconds, at the moment the listener is told a player change is coming.
 */
#include "controls/PlayerTimeLogger.h"

#include <cmath>
#include <limits>

#include "controls/StoredValues.h"
#include "core/HtmlLog.h"
#include "core/Int.h"
#include "core/PermanentStorage.h"

namespace {

// Whole seconds, toward zero; a value no int holds is clamped (NaN reads 0).
std::string Seconds(float value) {
    if (std::isnan(value)) {
        return Int::ToString(0);
    }
    // Truncates toward zero, so 59.9 gives "59" and -0.5 gives "0"; the bounds checks run on the
    // double, before the cast that would otherwise overflow.
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max())) {
        return Int::ToString(std::numeric_limits<int>::max());
    }
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min())) {
        return Int::ToString(std::numeric_limits<int>::min());
    }
    return Int::ToString(static_cast<int>(truncated));
}

}  // namespace

PlayerTimeLogger::PlayerTimeLogger(const ObjectWeakPointer<XmlElement>& xml) : Definition(xml) {}

PlayerTimeLogger::~PlayerTimeLogger() { AllowDestructor(); }

void PlayerTimeLogger::BeforePlayerChange() {
    if (!Values::BETA_LOG.GetOrDef()) {
        return;
    }
    // All values are read while the change has not yet happened, so they are the active player's.
    const std::string name = PermanentStorage::GetActivePlayerName();
    const float total = Values::TOTAL_TIME.GetOrDef();
    const float shop = Values::SHOP_TIME.GetOrDef();
    const float field = Values::GAME_FIELD_TIME.GetOrDef();
    const float cup = Values::CUP_TIME.GetOrDef();
    HtmlLog::WriteLine("Player: '" + name + "'; total time: " + Seconds(total) + "s; shop time: " + Seconds(shop) +
                       "s; game field time: " + Seconds(field) + "s; cup time:" + Seconds(cup) + "s.");
}
