#pragma once

// The dialogs of the page: answered from its forms instead of windows, otherwise as a batch run
// answers them (every page confirmed as shown, every message kept to be shown on the page).

#include <optional>
#include <vector>

#include "batch/batch_dialogs.h"

class WebDialogs : public BatchDialogs {
  public:
    // The packet form; without it the dialog is confirmed as shown.
    std::optional<TravelingPacketValues> packet;
    // The region table form, rows 1..count; answers the count and every page of Modify Quantum
    // Structure.
    std::optional<std::vector<RegionPageRow>> regionRows;

    std::optional<TravelingPacketValues> travelingPacket(
        const TravelingPacketValues& shown) override;
    std::optional<RegionCountValues> regionCount(const RegionCountValues& shown) override;
    std::optional<RegionPageValues> regionPage(const RegionPageValues& shown) override;

    // Forgets the answers and the messages of the last command.
    void reset();
};
