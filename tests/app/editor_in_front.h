// The paste road on the simulated ports with an editor in front, its text field focused, "older clip"
// copied and recorded, and every log line kept for the test to look at.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "assemblies_fixture.h"
#include "base/log.h"

namespace corvane::testing {

struct EditorInFront {
    // `announced`: the clipboard tells of its changes, as the desktop's does; otherwise they are polled.
    explicit EditorInFront(bool announced = false) {
        setLogSink([this](LogStream, std::string_view line) {
            std::string text(line);
            if (!text.empty() && text.back() == '\n') text.pop_back();
            lines.push_back(std::move(text));
        });
        sim.pasteboard.announcesChanges(announced);
        road.launch();
        const RunningApplication editor{777, "Text Editor", "org.example.Editor", 31};
        sim.workspace.setFrontmostApplication(editor);
        sim.workspace.setRunningApplications({editor});
        sim.accessibility.setAttribute(sim.accessibility.applicationElement(777),
                                       AccessibilityAttribute::focusedElement, field);
        sim.accessibility.setAttribute(field, AccessibilityAttribute::editable, 1.0);
        sim.pasteboard.simulateCopyString("older clip");
        sim.advance(1.0);
    }
    ~EditorInFront() { setLogSink(nullptr); }
    EditorInFront(const EditorInFront&) = delete;
    EditorInFront& operator=(const EditorInFront&) = delete;

    std::vector<std::string> linesSaying(const std::string& words) const {
        std::vector<std::string> found;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                     [&](const std::string& line) { return line.find(words) != std::string::npos; });
        return found;
    }

    SimApp sim;
    SimPasteRoad road{sim};
    const AccessibilityElement field{777, 31};
    std::vector<std::string> lines;
};

}  // namespace corvane::testing
