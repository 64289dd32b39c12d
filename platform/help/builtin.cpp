// The help window's own panels: how to use help (panel 0 of every program)
// and the keys of the help window. Panel numbers here are local: the help
// manager gives them numbers below zero, where no program panel can be.
#include "help/ipf.h"

namespace pm::help {

// The text is a literal, so the pointer stays valid for the whole run and nobody frees it.
// AddBuiltinPanels parses it with the same ParseLibrary as a program's library, then turns each
// panel number r into 1 - r: res 1 becomes 0 and res 2 becomes -1. Numbers here must start at 1,
// because a res of 0 would turn into 1 and land among the program's panels.
const char* BuiltinLibraryText() {
    // A raw string hands line breaks and tags to the parser as written; a closing parenthesis
    // directly followed by a double quote would end it early. The link tags use the local numbers
    // and are shifted with the panels, so they can only lead to panels of this text. If the text
    // fails to parse, help goes on without its built-in panels and index entries.
    return R"(.codepage UTF-8
:userdoc.
:h1 res=1.Using help
:i1 id=usinghelp.Help, using
:p.Help shows one topic at a time in this help window. The window stays
open beside the program until you close it; the next help request reuses it.
:p.To get help:
:ul.
:li.Press :hp2.F1:ehp2. anywhere in the program. The help window shows the
topic about the field, button or menu item that has the focus.
:li.Press :hp2.F1:ehp2. where the program's window has no field of its own
to explain, and the topic about the whole window appears.
:li.Use the program's :hp2.Help:ehp2. menu for the general help, the keys
help or the index.
:eul.
:p.Inside the help window:
:dl tsize=14 break=none.
:dt.Links
:dd.Words drawn in blue and underlined lead to another topic. Click one, or
move to it with :hp2.Tab:ehp2. and press :hp2.Enter:ehp2..
:dt.Previous
:dd.Goes back to the topic shown before. :hp2.Esc:ehp2. does the same; at the
first topic it closes the help window.
:dt.Search
:dd.Type a word or phrase: every topic that contains it is listed.
:dt.Print
:dd.Prints the topic shown on the default printer.
:dt.Index
:dd.Lists the index of the program's help. Type the first letters of what
you look for to narrow the list.
:dt.Contents
:dd.Lists every topic by its heading, as chapters and sections.
:edl.
:p.The :hp2.Services:ehp2. and :hp2.Options:ehp2. menus of the help window
hold the same commands. :hp2.F1:ehp2. in the help window shows this topic.
:p.See also :link reftype=hd res=2.the keys of the help window:elink..
:h1 res=2.Keys of the help window
:i2 refid=usinghelp.keys of the help window
:dl tsize=22 break=none.
:dthd.:hp2.Key:ehp2.
:ddhd.:hp2.What it does:ehp2.
:dt.Up, Down
:dd.Scroll the topic by a line
:dt.Page Up, Page Down
:dd.Scroll the topic by a window
:dt.Home, End
:dd.Go to the start or the end of the topic
:dt.Tab, Shift+Tab
:dd.Move to the next or the previous link
:dt.Enter
:dd.Follow the link that is selected
:dt.Esc
:dd.Go back to the previous topic; close help at the first one
:dt.Ctrl+S
:dd.Search the topics for a word or phrase
:dt.Ctrl+I
:dd.Show the index
:dt.Ctrl+C
:dd.Show the contents
:dt.Ctrl+P
:dd.Print the topic
:dt.Backspace
:dd.In the index and the search: take back the last letter typed
:dt.F1
:dd.How to use help
:dt.F10, Alt+letter
:dd.The help window's menus
:edl.
:p.See also :link reftype=hd res=1.Using help:elink..
:euserdoc.
)";
}

}  // namespace pm::help
