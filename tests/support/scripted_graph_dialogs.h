#pragma once

// A scripted GraphDialogs: answers each graph dialog from one queue, in order, and records the
// values each dialog was shown with. A dialog call with no answer queued, or with an answer for a
// different dialog at the front, fails the test.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <variant>
#include <vector>

#include "graphs/graph_dialogs.h"
#include "support/scripted_messages.h"

// The answer to one dialog: the entered values, or nothing for Cancel.
template <class Values>
struct DialogReply {
    std::optional<Values> values;
};

// An OK answer with these values.
template <class Values>
DialogReply<Values> enter(Values values) {
    return {std::move(values)};
}

class ScriptedGraphDialogs : public ScriptedMessages, public GraphDialogs {
  public:
    using Reply = std::variant<DialogReply<DensityGraphValues>, DialogReply<RegionGraphValues>,
                               DialogReply<CurrentGraphValues>, DialogReply<SpectrumGraphValues>,
                               DialogReply<PrintGraphValues>>;
    std::deque<Reply> replies;  // answers, in the order the dialogs are expected
    std::vector<Reply> shown;   // the values every dialog was shown with

    std::optional<DensityGraphValues> newDensityGraph(const DensityGraphValues& values) override {
        return answer(values);
    }
    std::optional<RegionGraphValues> newRegionGraph(const RegionGraphValues& values) override {
        return answer(values);
    }
    std::optional<CurrentGraphValues> newCurrentGraph(const CurrentGraphValues& values) override {
        return answer(values);
    }
    std::optional<SpectrumGraphValues> newSpectrumGraph(
        const SpectrumGraphValues& values) override {
        return answer(values);
    }
    std::optional<PrintGraphValues> printGraphProperties(const PrintGraphValues& values) override {
        return answer(values);
    }

  private:
    template <class Values>
    std::optional<Values> answer(const Values& values) {
        shown.push_back(DialogReply<Values>{values});
        if (replies.empty()) {
            ADD_FAILURE() << "unexpected graph dialog";
            return std::nullopt;
        }
        const auto* reply = std::get_if<DialogReply<Values>>(&replies.front());
        if (reply == nullptr) {
            ADD_FAILURE() << "a different graph dialog was expected";
            replies.pop_front();
            return std::nullopt;
        }
        auto entered = reply->values;
        replies.pop_front();
        return entered;
    }
};
