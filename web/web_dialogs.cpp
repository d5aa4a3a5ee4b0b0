/*
 * Answers each dialog from the stored form values, or with the values shown when none are stored.
 */
#include "web/web_dialogs.h"

std::optional<TravelingPacketValues> WebDialogs::travelingPacket(
    const TravelingPacketValues& shown) {
    return packet.value_or(shown);
}

std::optional<RegionCountValues> WebDialogs::regionCount(const RegionCountValues& shown) {
    if (!regionRows) {
        return shown;
    }
    return RegionCountValues{static_cast<int>(regionRows->size())};
}

std::optional<RegionPageValues> WebDialogs::regionPage(const RegionPageValues& shown) {
    if (!regionRows) {
        return shown;
    }
    // Starting from the shown page keeps rows whose region number lies outside the table.
    RegionPageValues answer = shown;
    for (RegionPageRow& row : answer.rows) {
        if (row.region >= 1 && row.region <= static_cast<int>(regionRows->size())) {
            const int region = row.region;
            // The copy overwrites the region number too, hence the saved one; region 3 reads index
            // 2.
            row = (*regionRows)[region - 1];
            row.region = region;
        }
    }
    return answer;
}

// Stored answers serve every later dialog until this runs.
void WebDialogs::reset() {
    packet.reset();
    regionRows.reset();
    voltage.reset();
    dzAng.reset();
    dtFs.reset();
    barrierCountAnswer.reset();
    messages.clear();
}
