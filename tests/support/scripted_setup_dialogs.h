#pragma once

// A scripted SetupDialogs: the test queues one answer per dialog it expects, in order. Each
// dialog call takes the next answer; a call with no answer left, or whose next answer is for
// another dialog, fails the test. Answers left over at the end fail the test too. Every
// prefilled value shown is recorded.

#include <gtest/gtest.h>

#include <any>
#include <deque>
#include <functional>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "setup/setup_dialogs.h"
#include "support/scripted_messages.h"

class ScriptedSetupDialogs : public ScriptedMessages, public SetupDialogs {
  public:
    ~ScriptedSetupDialogs() override {
        for (const Answer& left : answers_) {
            ADD_FAILURE() << "dialog expected but never shown: " << left.dialog.name();
        }
    }

    // OK with the values given by `edit` from the prefilled ones.
    template <class Values>
    void okWith(std::function<void(Values&)> edit) {
        answers_.push_back({typeid(Values), [edit](const std::any& shown) -> std::any {
                                Values values = std::any_cast<const Values&>(shown);
                                edit(values);
                                return std::optional<Values>(values);
                            }});
    }
    // OK with exactly these values.
    template <class Values>
    void ok(const Values& values) {
        okWith<Values>([values](Values& v) { v = values; });
    }
    // OK without touching anything, `times` dialogs in a row.
    template <class Values>
    void okUnchanged(int times = 1) {
        for (int i = 0; i < times; ++i) {
            okWith<Values>([](Values&) {});
        }
    }
    template <class Values>
    void cancel(int times = 1) {
        for (int i = 0; i < times; ++i) {
            answers_.push_back({typeid(Values), [](const std::any&) -> std::any {
                                    return std::optional<Values>();
                                }});
        }
    }

    // The prefilled values of every dialog of one kind, in the order shown.
    template <class Values>
    std::vector<Values> shownOf() const {
        std::vector<Values> out;
        for (const std::any& s : shown_) {
            if (s.type() == typeid(Values)) {
                out.push_back(std::any_cast<const Values&>(s));
            }
        }
        return out;
    }
    std::size_t dialogsShown() const { return shown_.size(); }

    std::optional<BarrierCountValues> barrierCount(const BarrierCountValues& v) override {
        return next(v);
    }
    std::optional<RegionCountValues> regionCount(const RegionCountValues& v) override {
        return next(v);
    }
    std::optional<RegionPageValues> regionPage(const RegionPageValues& v) override {
        return next(v);
    }
    std::optional<LinearPotentialValues> linearPotential(const LinearPotentialValues& v) override {
        return next(v);
    }
    std::optional<LinearPageValues> linearPage(const LinearPageValues& v) override {
        return next(v);
    }
    std::optional<ImportParameterValues> importParameters(const ImportParameterValues& v) override {
        return next(v);
    }
    std::optional<TravelingPacketValues> travelingPacket(const TravelingPacketValues& v) override {
        return next(v);
    }
    std::optional<LocalizedPacketValues> localizedPacket(const LocalizedPacketValues& v) override {
        return next(v);
    }
    std::optional<PhononValues> phonon(const PhononValues& v) override { return next(v); }
    std::optional<PhotonValues> photon(const PhotonValues& v) override { return next(v); }
    std::optional<ElectronInteractionValues> electronInteraction(
        const ElectronInteractionValues& v) override {
        return next(v);
    }
    std::optional<StrengthPageValues> strengthPage(const StrengthPageValues& v) override {
        return next(v);
    }
    std::optional<AppliedVoltageValues> appliedVoltage(const AppliedVoltageValues& v) override {
        return next(v);
    }
    std::optional<ResolutionValues> resolution(const ResolutionValues& v) override {
        return next(v);
    }
    std::optional<DefaultSettingsValues> defaultSettings(const DefaultSettingsValues& v) override {
        return next(v);
    }

  private:
    struct Answer {
        std::type_index dialog;
        std::function<std::any(const std::any&)> reply;
    };

    template <class Values>
    std::optional<Values> next(const Values& shownValues) {
        shown_.emplace_back(shownValues);
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected dialog: " << typeid(Values).name();
            return std::nullopt;
        }
        Answer answer = answers_.front();
        answers_.pop_front();
        if (answer.dialog != std::type_index(typeid(Values))) {
            ADD_FAILURE() << "dialog " << typeid(Values).name() << " shown where "
                          << answer.dialog.name() << " was expected";
            return std::nullopt;
        }
        return std::any_cast<std::optional<Values>>(answer.reply(shown_.back()));
    }

    std::deque<Answer> answers_;
    std::vector<std::any> shown_;
};
