/*
 * Turns one --at value into inputs for the race loop and works out when each clip frame starts.
 * The parser splits the text at its first colon into a tick and an action, then the action at its
 * first equals sign into a name and a value. Inputs are appended only on paths that return true,
 * so a refused value leaves the list as it was.
 */
#include "tools/snapshot/clip_options.h"

#include <cmath>
#include <cstdlib>

#include "app/menu.h"
#include "tools/snapshot/option_values.h"

namespace {

constexpr char ACTIONS[] =
    "camera=KEY, speed-up=N, slow-down=N, steer=N, reset, all-off or a menu feature";

}  // namespace

bool parse_timed_inputs(const std::string& text, std::vector<TimedInput>& inputs,
                        std::string& error) {
    const std::size_t colon = text.find(':');
    long tick = 0;
    if (colon == std::string::npos || !parse_number(text.substr(0, colon), 0, MAX_TICKS, tick)) {
        error = "--at needs TICK:ACTION with TICK from 0 to " + std::to_string(MAX_TICKS) +
                ", not '" + text + "'";
        return false;
    }
    const std::string action = text.substr(colon + 1);
    const std::size_t equals = action.find('=');
    // Without an equals sign the whole action is the name: "40:steer=-3" gives tick 40, name
    // "steer" and value "-3".
    const std::string name = action.substr(0, equals);
    const bool has_value = equals != std::string::npos;
    const std::string value = has_value ? action.substr(equals + 1) : std::string();

    if (name == "camera") {
        KeyStroke key{};
        if (!has_value || !camera_key_from_name(value, key)) {
            error = "--at " + text + ": unknown camera key '" + value + "'";
            return false;
        }
        inputs.push_back(
            {tick, key.special ? InputKind::special_key : InputKind::key, key.code, 1});
        return true;
    }
    if (name == "speed-up" || name == "slow-down" || name == "steer") {
        // Only steering has a direction, so only it may go below zero.
        const long min = name == "steer" ? -MAX_PRESSES : 0;
        long count = 0;
        if (!has_value || !parse_number(value, min, MAX_PRESSES, count)) {
            error = "--at " + text + ": " + name + " needs a whole number from " +
                    std::to_string(min) + " to " + std::to_string(MAX_PRESSES);
            return false;
        }
        if (name == "steer") {
            inputs.push_back({tick, InputKind::steer, 0, static_cast<int>(count)});
        } else {
            inputs.push_back(
                {tick, InputKind::key, name == "speed-up" ? 'a' : 'z', static_cast<int>(count)});
        }
        return true;
    }
    std::vector<int> choices;
    // These actions take no value, so "reset=1" falls through to the unknown action error.
    if (!has_value && name == "reset") {
        inputs.push_back({tick, InputKind::key, 'r', 1});
    } else if (!has_value && name == "all-off") {
        inputs.push_back({tick, InputKind::menu, ALL_OFF_CHOICE, 1});
    } else if (!has_value && menu_feature_choices(name, choices)) {
        for (int choice : choices) {
            inputs.push_back({tick, InputKind::menu, choice, 1});
        }
    } else {
        error = "--at " + text + ": unknown action '" + action + "' (" + ACTIONS + ")";
        return false;
    }
    return true;
}

long frame_timestamp_ms(const ClipOptions& clip, long frame) {
    // Each start is rounded from the clip's beginning, so errors don't pile up: at 33 ticks per
    // second and every 1, frames 1, 2 and 3 start at 30, 61 and 91 ms.
    return std::lround(static_cast<double>(frame) * static_cast<double>(clip.every) * 1000.0 /
                       clip.ticks_per_second);
}
