// The main window's caption: the title and the note after a colon; no colon without a note.

#include <gtest/gtest.h>

#include "setup/project_commands.h"

TEST(ProjectCaption, TitleAndNoteWithAColonOnlyWhenThereIsANote) {
    struct Case {
        std::string title;
        std::string note;
        std::string caption;
    };
    const Case cases[] = {
        {"barrier1", "test run", "barrier1: test run"},
        {"cur", "", "cur"},
        {"Untitled", "a note", "Untitled"},
        {"Untitled", "", "Untitled"},
        {"t", std::string(120, 'n'), "t: " + std::string(96, 'n')},  // cut to 99 characters
        {std::string(120, 't'), "", std::string(99, 't')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + "|" + c.note);
        Project project;
        project.title = c.title;
        project.note = c.note;
        EXPECT_EQ(ProjectCaption(project), c.caption);
    }
}
