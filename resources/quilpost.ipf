.* QUILPOST help library: the text of every help panel.
.* Panel numbers 9999 to 10299 are the program's own window, control, menu
.* and message ids; topics of their own use 20000 and up.
.* No text line may begin with a period: such a line is a control line.
.codepage UTF-8
:userdoc.
:title.QUILPOST Help

.* ------------------------------------------------------------------
:h1 res=10000.QUILPOST
:i1 id=quilpost.QUILPOST
:i2 refid=quilpost.overview
:i1 id=print.printing an envelope
:i1.envelope, printing
:i1.getting started
:i1.first start
:p.QUILPOST prints an address on an envelope. You type the address, or
take it from the clipboard, pick the kind of envelope, and press
:hp2.Print:ehp2.&period. The envelope comes out of your default printer.
:p.To print an envelope&colon.
:ol.
:li.Type the address into the six lines under :hp2.Send-to Address:ehp2.,
one line of the address in each, starting at the top. Lines you do not
need stay empty.
:li.Pick the kind of envelope in the :hp2.Envelope Type:ehp2. list.
:li.Put an envelope into the printer the way the :hp2.Reminder:ehp2. line
says.
:li.Press :hp2.Print:ehp2. (or Enter).
:eol.
:p.The first time, the :hp2.Envelope Type:ehp2. list is empty, and
:hp2.Print:ehp2. does nothing until you have added an envelope type. To add
one, choose :hp2.File:ehp2., :hp2.Change setup:ehp2., :hp2.Add envelope
type:ehp2. and pick a template file. See
:link reftype=hd res=10084.Add envelope type:elink. and
:link reftype=hd res=20000.Envelope templates:elink.&period.
:p.To take an address that you have copied in another program (an e-mail,
a letter, an address book), press
:link reftype=hd res=10024.Get Clipboard Text:elink.&period.
:p.Everything QUILPOST keeps from one start to the next (the envelope
types, the reminder line, the after-printing options, the window's place)
is in the file QUILPOST.INI in the folder where you start it. See
:link reftype=hd res=20030.The settings file QUILPOST.INI:elink.&period.
:p.More help&colon.
:ul compact.
:li.:link reftype=hd res=10004.The main window:elink.
:li.:link reftype=hd res=9999.Keys:elink.
:li.:link reftype=hd res=20010.Which printer QUILPOST prints on:elink.
:li.:link reftype=hd res=20020.Messages and what to do about them:elink.
:li.:link reftype=hd res=20040.Taking the address from the clipboard:elink.
:li.:link reftype=hd res=20050.Characters and the code page:elink.
:li.:link reftype=hd res=20060.Starting QUILPOST:elink.
:eul.
:p.Press F1 at any time for help on what you are doing&colon. on the line,
button, list or menu item that has the focus. Press F11 for the help index.

.* ------------------------------------------------------------------
:h1 res=10004.The main window
:i1 id=mainwin.main window
:i1.window, main
:i1.QUILPOST for OS/2 (window)
:p.The window titled :hp2.QUILPOST for OS/2:ehp2. holds everything you
need to print an envelope. From top to bottom and left to right&colon.
:dl tsize=3 break=all.
:dt.:link reftype=hd res=10005.Reminder:elink.
:dd.A line of your own, to remind you how the envelope goes into the printer.
:dt.:link reftype=hd res=10022.Envelope Type:elink.
:dd.The kind of envelope you print on. Each type has its own template file.
:dt.:link reftype=hd res=10010.Send-to Address:elink.
:dd.Six lines for the address.
:dt.:link reftype=hd res=10024.Get Clipboard Text:elink.
:dd.Fills the six lines from the clipboard.
:dt.:link reftype=hd res=10026.Clear Address:elink.
:dd.Empties the six lines.
:dt.:link reftype=hd res=10028.Print:elink.
:dd.Prints the envelope.
:dt.:link reftype=hd res=10032.Auto-Minimize after printing.:elink.
:dd.After a print, the window makes itself small.
:dt.:link reftype=hd res=10033.Auto-Close after printing.:elink.
:dd.After a print, QUILPOST ends.
:edl.
:p.The menu bar has two menus&colon.
:link reftype=hd res=10006.File:elink. (envelope types, saving the
settings, closing) and :link reftype=hd res=10034.Help:elink.&period.
:p.You can move and size the window as you like; the controls keep their
places at its lower left. QUILPOST remembers where the window was when you
close it, and opens it there next time. The scroll bar at the right edge of
the window has no use.
:p.For the keys of this window, see :link reftype=hd res=9999.Keys:elink.&period.

.* ------------------------------------------------------------------
:h2 res=10010.Address line 1
:i1 id=address.address
:i2 refid=address.typing the address
:i1.Send-to Address
:i1.address lines
:p.The first line of the address, usually the name of the person or
company the envelope goes to.
:p.The group :hp2.Send-to Address:ehp2. has six lines. Each line of the
group is printed as one line of the address on the envelope, in the same
order, from line 1 at the top to line 6 at the bottom.
:ul.
:li.A line holds up to 50 characters. When a line is full, it takes no more.
:li.An empty line prints nothing, but the line still has its place on the
envelope&colon. an empty line 2 leaves a gap between lines 1 and 3. So fill
the lines from the top and leave the unused ones at the bottom.
:li.When you move to a line with Tab, its text is selected, so typing
replaces it.
:li.Enter in a line prints the envelope, as :hp2.Print:ehp2. does.
:eul.
:p.The address is not kept&colon. it is gone when QUILPOST ends.
:p.To fill all six lines at once from text you have copied, press
:link reftype=hd res=10024.Get Clipboard Text:elink.&period. To empty them,
press :link reftype=hd res=10026.Clear Address:elink.&period.
:p.Some characters cannot be printed; see
:link reftype=hd res=20050.Characters and the code page:elink.&period.

:h2 res=10012.Address line 2
:i2 refid=address.line 2
:p.The second line of the address, for example a department, a "c/o" line
or the street.
:p.This line has one difference from the others&colon. when you have typed
its 50th character, the cursor moves on to line 3 by itself, so you can
go on typing.
:p.For what all six lines have in common, see
:link reftype=hd res=10010.Address line 1:elink.&period.

:h2 res=10014.Address line 3
:i2 refid=address.line 3
:p.The third line of the address, often the street and house number.
:p.It holds up to 50 characters. For what all six lines have in common, see
:link reftype=hd res=10010.Address line 1:elink.&period.

:h2 res=10015.Address line 4
:i2 refid=address.line 4
:p.The fourth line of the address, often the town and postcode.
:p.It holds up to 50 characters. For what all six lines have in common, see
:link reftype=hd res=10010.Address line 1:elink.&period.

:h2 res=10016.Address line 5
:i2 refid=address.line 5
:p.The fifth line of the address, for example the country.
:p.It holds up to 50 characters. For what all six lines have in common, see
:link reftype=hd res=10010.Address line 1:elink.&period.

:h2 res=10019.Address line 6
:i2 refid=address.line 6
:p.The sixth and last line of the address. Most addresses do not need it;
leave it empty then.
:p.It holds up to 50 characters. For what all six lines have in common, see
:link reftype=hd res=10010.Address line 1:elink.&period.

.* ------------------------------------------------------------------
:h2 res=10005.Reminder
:i1 id=reminder.reminder line
:i1.flap, which way the envelope goes
:i1.feeding an envelope
:p.A line of your own at the top of the window. Write in it how an envelope
goes into your printer, so that you need not find out again each time. When
the settings file is new, it reads "Envelope goes flap down and to the
left".
:p.To change it, click in it (or press Tab until it has the focus) and
type. It holds up to 99 characters.
:p.The reminder is kept in :link reftype=hd res=20030.QUILPOST.INI:elink.&colon.
it is saved when you close QUILPOST and when you choose
:link reftype=hd res=10009.Save changes:elink.&period.
:note.Changing the reminder alone does not make QUILPOST ask about saving when
you close it; it is simply saved. But if you answer :hp2.No:ehp2. to
"Would you like to save the latest changes to QUILPOST settings?", the
reminder goes back to what the file holds, like every other setting.

.* ------------------------------------------------------------------
:h2 res=10022.Envelope Type
:i1 id=envtype.envelope type
:i2 refid=envtype.choosing
:i1.envelope size
:i1.kind of envelope
:p.The list of your envelope types. The one shown is the type that
:hp2.Print:ehp2. uses. An envelope type is a name that you chose and a
template file (the printer data for one kind of envelope on one printer,
with room for the address).
:p.To choose another type&colon. click the arrow at the right and click a
type; or, with the focus on the list, press the Up or Down arrow, or type
the first letter of the name. Alt+Down arrow or F4 opens the list.
:p.The first type in the list is the :hp2.default:ehp2.&colon. it is shown
each time QUILPOST starts. Choosing another type here is for the moment
only; it does not change the default and is not saved.
:p.To change the list, use the :hp2.File:ehp2. menu, :hp2.Change
setup:ehp2.&colon.
:ul compact.
:li.:link reftype=hd res=10084.Add envelope type:elink.
:li.:link reftype=hd res=10085.Delete envelope type:elink.
:li.:link reftype=hd res=10083.Set default envelope:elink.
:eul.
:p.What can go wrong&colon.
:ul.
:li.When the list is empty, :hp2.Print:ehp2. does nothing. Add an envelope
type first.
:li.The list shows the name first and the template file's path after it,
further to the right; the path is usually out of sight. To see it, open the
:link reftype=hd res=10090.Delete Envelope Type:elink. dialog and scroll
its list sideways, then press :hp2.Cancel:ehp2.&period.
:li.When the template file has been moved or deleted, printing says
"Error on File Open". See
:link reftype=hd res=20022.Messages about the template:elink.&period.
:eul.

.* ------------------------------------------------------------------
:h2 res=10024.Get Clipboard Text
:i1 id=clipbtn.Get Clipboard Text
:i1.paste, address from the clipboard
:p.Fills the six address lines from the text on the clipboard. Use it when
the address is in another program&colon. select the address there, copy it
(usually Ctrl+C), come back to QUILPOST and press :hp2.Get Clipboard
Text:ehp2. (Alt+G).
:p.The first line of the copied text goes into address line 1, the second
into line 2, and so on. The six lines are emptied first, so nothing of the
old address is left over. Lines after the sixth are left out, and a line
longer than 50 characters is cut at the 50th.
:p.Then look at the lines before you print&colon. a copied address often
has an empty line or a line too many. For the details, see
:link reftype=hd res=20040.Taking the address from the clipboard:elink.&period.
:p.When the clipboard holds no text (it is empty, or holds a picture), the
message "Clipboard does not contain a valid format." appears and the
address stays as it was.

.* ------------------------------------------------------------------
:h2 res=10026.Clear Address
:i1.Clear Address
:i2 refid=address.clearing
:p.Empties all six address lines, so that you can type a new address.
Shortcut&colon. Alt+A.
:p.Nothing else changes&colon. the envelope type, the reminder and the
options stay as they are. There is no undo, but the clipboard is not
touched, so an address you took from the clipboard can be taken again with
:link reftype=hd res=10024.Get Clipboard Text:elink.&period.

.* ------------------------------------------------------------------
:h2 res=10028.Print
:i1 id=printbtn.Print (button)
:i2 refid=print.Print button
:i1.Print does nothing
:i1.nothing is printed
:i1.raw print job
:p.Prints the envelope&colon. the address in the six lines, laid out by the
template of the envelope type shown, on the default printer. Shortcuts&colon.
Enter (when the focus is not on another button) and Alt+P.
:p.What happens when you press :hp2.Print:ehp2.&colon.
:ol.
:li.QUILPOST finds the default printer; it looks again at each print, so a
change of the default printer counts at once. See
:link reftype=hd res=20010.Which printer QUILPOST prints on:elink.&period.
:li.It reads the template file of the selected envelope type and puts the
six address lines in the places the template marks for them.
:li.It sends the result to the printer as one job named "QUILPOST PRINT",
unchanged, as the printer's own data.
:li.If :hp2.Auto-Minimize after printing.:ehp2. is ticked, the window
makes itself small; if :hp2.Auto-Close after printing.:ehp2. is ticked,
QUILPOST ends.
:eol.
:p.What can go wrong&colon.
:ul.
:li.Nothing happens at all&colon. the :hp2.Envelope Type:ehp2. list is empty.
Add an envelope type (File, Change setup, Add envelope type).
:li.A box titled :hp2.ERROR:ehp2. appears&colon. the print has stopped and
nothing was printed. The window stays as it was, so you can put the cause
right and press :hp2.Print:ehp2. again. Each message is explained in
:link reftype=hd res=20020.Messages and what to do about them:elink.&period.
:li.The address is printed in the wrong place or the wrong way round&colon.
the template does not fit your printer or envelope, or the envelope went in
the wrong way. See :link reftype=hd res=20000.Envelope templates:elink.&period.
:li.Some characters are missing or wrong on the envelope&colon. see
:link reftype=hd res=20050.Characters and the code page:elink.&period.
:eul.

.* ------------------------------------------------------------------
:h2 res=10032.Auto-Minimize after printing.
:i1 id=afterprint.after-printing options
:i2 refid=afterprint.Auto-Minimize
:i1.minimize after printing
:p.When this box is ticked, the window makes itself small (minimizes) after
each envelope that was printed, and QUILPOST goes on running. Useful when
you print one envelope now and then and want QUILPOST out of the way in
between. Shortcut&colon. Alt+N, or Space when the box has the focus.
:p.Only one of the two after-printing options can be on&colon. ticking this
box takes the tick off :link reftype=hd res=10033.Auto-Close after
printing.:elink.&period.
:p.Nothing happens after a print that failed; the window stays as it is.
:p.The option is kept in :link reftype=hd res=20030.QUILPOST.INI:elink.&period.
A click on the box counts as a change of the settings&colon. unless you save
with :hp2.File:ehp2., :hp2.Save changes:ehp2., QUILPOST asks about it when
you close it.

:h2 res=10033.Auto-Close after printing.
:i2 refid=afterprint.Auto-Close
:i1.close after printing
:i1.end after printing
:p.When this box is ticked, QUILPOST ends after each envelope that was
printed. Useful when you start QUILPOST for one envelope only, and with the
/C start-up option (see :link reftype=hd res=20060.Starting
QUILPOST:elink.). Shortcut&colon. Alt+C, or Space when the box has the
focus.
:p.Only one of the two after-printing options can be on&colon. ticking this
box takes the tick off :link reftype=hd res=10032.Auto-Minimize after
printing.:elink.&period. (A settings file edited by hand can turn both on;
then Auto-Minimize wins.)
:p.After a print that failed, nothing happens. After a successful one,
QUILPOST ends the usual way, so it may first ask whether to save changed
settings.
:p.The option is kept in :link reftype=hd res=20030.QUILPOST.INI:elink.&period.
A click on the box counts as a change of the settings.

.* ------------------------------------------------------------------
:h2 res=10006.File menu
:i1 id=filemenu.File menu
:i1.menu, File
:p.The :hp2.File:ehp2. menu (Alt+F) holds&colon.
:dl tsize=3 break=all.
:dt.:link reftype=hd res=10007.Change setup:elink.
:dd.A menu to add, delete and choose the default envelope type.
:dt.:link reftype=hd res=10009.Save changes:elink.
:dd.Writes the settings to QUILPOST.INI now.
:dt.:link reftype=hd res=21607.Print address list:elink.
:dd.Prints an envelope for each address of a CSV, vCard or text file.
:dt.:link reftype=hd res=10013.Close:elink.
:dd.Ends QUILPOST (Alt+F4).
:edl.

:h3 res=10007.Change setup
:i2 refid=envtype.changing the list
:i1.setup
:p.The :hp2.Change setup:ehp2. menu (File, then G) changes the list of
envelope types&colon.
:dl tsize=3 break=all.
:dt.:link reftype=hd res=10083.Set default envelope:elink.
:dd.Makes one type the default, the one shown at each start.
:dt.:link reftype=hd res=10084.Add envelope type:elink.
:dd.Adds a new type&colon. a template file and a name for it.
:dt.:link reftype=hd res=10085.Delete envelope type:elink.
:dd.Takes a type out of the list.
:dt.:link reftype=hd res=21400.New envelope type:elink.
:dd.Makes a new template from a size, a printer language and your own
address, and adds it as a type.
:edl.
:p.After each change QUILPOST asks "Save changes now?". See
:link reftype=hd res=10076.Save changes now?:elink.&period.

:h3 res=10083.Set default envelope
:i2 refid=envtype.default
:i1 id=default.default
:i2 refid=default.envelope type
:i1.default envelope type
:p.Opens the :link reftype=hd res=10086.Set Default Envelope:elink. dialog,
where you pick the envelope type that QUILPOST shows each time it starts.
The default is the first type of the list.
:p.Use it when you most often print on another kind of envelope than the
one shown at the start.

:h3 res=10084.Add envelope type
:i2 refid=envtype.adding
:i1.adding an envelope type
:i1.new envelope type
:p.Adds an envelope type&colon. a template file, and a name under which it
appears in the :hp2.Envelope Type:ehp2. list.
:p.To add an envelope type&colon.
:ol.
:li.Choose :hp2.File:ehp2., :hp2.Change setup:ehp2., :hp2.Add envelope
type:ehp2.&period.
:li.The :hp2.Template File Name:ehp2. window shows the template files
(files ending in .BIN, in small or capital letters) of a folder&colon. the
folder of the last file you chose since QUILPOST started, else the folder of
QUILPOST.INI. Pick the
template file and press :hp2.OK:ehp2.&period. To look in another folder,
double-click it in the :hp2.Folders:ehp2. list (".." is the folder above),
or type the folder's path in the :hp2.Open filename:ehp2. field and press
Enter.
:li.The :link reftype=hd res=10094.Add Envelope Type:elink. dialog shows
the file you chose. Type a name for the envelope type, for example "DL
envelope, laser printer", and press :hp2.Add:ehp2.&period.
:li.Answer "Save changes now?" with :hp2.Yes:ehp2. to keep the new type.
:eol.
:p.The new type goes to the end of the list. It becomes the default only
when it is the first type; to make it the default, use
:link reftype=hd res=10083.Set default envelope:elink.&period.
:p.Sample templates come with QUILPOST; see
:link reftype=hd res=20001.The sample templates:elink.&period.
:p.What can go wrong&colon.
:ul.
:li."Can not read file."&colon. you may not read the file you chose, or it
has gone. The file window opens again; choose another file, or
:hp2.Cancel:ehp2.&period.
:li.The template is not checked when you add it, only when you print. A
file that is no template shows "Could not find 6 address markers" at the
first print.
:li.QUILPOST remembers the template's place, not the file itself. Leave the
file where it is; if you move it, delete the envelope type and add it again.
:eul.

:h3 res=10085.Delete envelope type
:i2 refid=envtype.deleting
:i1.deleting an envelope type
:i1.removing an envelope type
:p.Opens the :link reftype=hd res=10090.Delete Envelope Type:elink. dialog,
where you take an envelope type out of the list.
:p.Use it for types you no longer need, or to replace a type whose template
file has moved&colon. delete it, then add it again.
:p.Only the entry in the list goes; the template file itself stays on the
disk.

:h3 res=21400.New envelope type
:i2 refid=envtype.making a new one
:i1.new envelope type
:i1.template, making one in the window
:p.Opens the :link reftype=hd res=21402.New Envelope Type:elink. dialog,
where QUILPOST makes a template for an envelope of your choice (size,
printer language, the sender's address and where the address goes), shows
it, writes it beside QUILPOST.INI and adds it as an envelope type. No
command line is needed.
:p.Use :link reftype=hd res=10084.Add envelope type:elink. instead for a
template file you already have.

:h3 res=21401.Preview
:i1 id=preview.preview
:i2 refid=preview.of the envelope
:i1.showing the envelope before printing
:p.Opens the :link reftype=hd res=21440.Preview:elink. window&colon. the
envelope type chosen in the :hp2.Envelope Type:ehp2. list, with the address
in the six address lines, as it will print on the default printer.
Shortcut&colon. Alt+F, then V.
:p.Nothing is printed. A PCL template, or a computer without Ghostscript,
gets a window that says why there is no picture.

:h3 res=10009.Save changes
:i1 id=save.saving the settings
:i1.Save changes
:p.Writes the settings to :link reftype=hd res=20030.QUILPOST.INI:elink.
now&colon. the envelope types, the reminder and the after-printing options.
Afterwards QUILPOST does not ask about those changes when you close it.
:p.You need it rarely&colon. QUILPOST offers to save after each change of
the envelope types, and writes the file each time it ends. Use it when you
answered :hp2.No:ehp2. to "Save changes now?" and want to keep the change
after all, or after clicking an after-printing option, so that the question
at the end does not come.
:p.The window's place is taken when QUILPOST ends, not here.

:h3 res=21607.Print address list
:i2 refid=print.from an address list
:i1.address list
:i1.CSV file
:i1.vCard file
:i1.mail merge
:p.Prints many envelopes in one go, one for each address of a file&colon.
:ol.
:li.Choose :hp2.File:ehp2., :hp2.Print address list:ehp2. (Alt+F, L).
:li.Pick the file in the file window. It may be&colon.
:ul.
:li.a CSV file, as address books export them (Thunderbird, Evolution,
Google Contacts and others), with commas, semicolons or TABs between the
fields;
:li.a vCard file (.vcf) of one or many cards, of version 2.1, 3.0 or 4.0;
:li.a text file with one address after the other, a blank line between two.
:eul.
:li.The :link reftype=hd res=21600.Print Address List:elink. dialog lists
every address it found. Check the ones to print and press
:hp2.Print:ehp2.&period.
:eol.
:p.The same from a terminal&colon. :hp1.quilpost /L FILE:ehp1.; see
:link reftype=hd res=20060.Starting QUILPOST:elink.&period.

:h3 res=10013.Close
:i1 id=close.closing QUILPOST
:i1.ending QUILPOST
:i1.quit
:i1.exit
:p.Ends QUILPOST. Shortcut&colon. Alt+F4. Closing the window does the
same, whether with the :hp2.Close:ehp2. of its system menu or with your
desktop's close button.
:p.When you have changed the envelope types or the after-printing options
without saving them, QUILPOST first asks "Would you like to save the latest
changes to QUILPOST settings?"&colon. :hp2.Yes:ehp2. keeps the changes,
:hp2.No:ehp2. drops them. Then it writes QUILPOST.INI with the window's
place, so the window opens there next time. See
:link reftype=hd res=10177.the question at the end:elink.&period.
:p.The address in the six lines is not kept.

.* ------------------------------------------------------------------
:h2 res=10034.Help menu
:i1 id=helpmenu.help
:i2 refid=helpmenu.Help menu
:i1.menu, Help
:p.The :hp2.Help:ehp2. menu (Alt+H) holds&colon.
:dl tsize=3 break=all.
:dt.:link reftype=hd res=10035.Help index:elink. (F11)
:dd.All help topics in alphabetical order.
:dt.:link reftype=hd res=10036.General help:elink. (F2)
:dd.What QUILPOST is and how to print an envelope.
:dt.:link reftype=hd res=10037.Using help:elink. (Shift+F10)
:dd.How the help window works.
:dt.:link reftype=hd res=10038.Keys help:elink. (F9)
:dd.Every key of QUILPOST.
:dt.:link reftype=hd res=10040.Product information:elink.
:dd.The version of QUILPOST.
:edl.
:p.F1 gives help on whatever has the focus&colon. a line, a button, a list,
or in a menu the highlighted item.

:h3 res=10035.Help index
:i2 refid=helpmenu.index
:i1.index of help topics
:p.Opens the help window at the index&colon. every help topic, in
alphabetical order. Shortcut&colon. F11.
:p.Type the first letters of a word to narrow the list to the entries that
start with them; select an entry and press Enter to read it.

:h3 res=10036.General help
:i2 refid=helpmenu.general help
:p.Shows the general help&colon. what QUILPOST does and how to print an
envelope, with links to every other topic. Shortcut&colon. F2.
:p.See :link reftype=hd res=10000.QUILPOST:elink.&period.

:h3 res=10037.Using help
:i2 refid=helpmenu.using help
:i1.help window, how to use
:p.Shows how to use the help window itself&colon. moving between topics,
the index, the contents, searching and printing a topic. Shortcut&colon.
Shift+F10.

:h3 res=10038.Keys help
:i2 refid=helpmenu.keys help
:p.Lists the keys of QUILPOST and of the help window. Shortcut&colon. F9.
:p.See :link reftype=hd res=9999.Keys:elink.&period.

:h3 res=10040.Product information
:i1.Product information
:i1.version
:i1.about QUILPOST
:p.Shows the :link reftype=hd res=10050.Product Information:elink. box with
the program's name and version.

.* ------------------------------------------------------------------
:h1 res=10050.Product Information
:i2 refid=quilpost.version
:p.The box titled :hp2.QUILPOST - Product Information:ehp2. shows the
program's name and its version number. Give the version when you report a
fault.
:p.To close it, press :hp2.OK:ehp2. (or Enter, or Alt+F4). Until it is
closed, the main window does not take input.

.* ------------------------------------------------------------------
:h1 res=10086.Set Default Envelope dialog
:i2 refid=envtype.Set Default Envelope dialog
:i1.Set Default Envelope
:p.Here you choose the default envelope type&colon. the one that QUILPOST
shows when it starts. It opens from :hp2.File:ehp2., :hp2.Change
setup:ehp2., :hp2.Set default envelope:ehp2.&period.
:p.To make an envelope type the default&colon.
:ol.
:li.Click it in the list (or move to it with the arrow keys).
:li.Press :hp2.OK:ehp2. (or Enter).
:li.Answer "Save changes now?"&colon. :hp2.Yes:ehp2. saves at once;
:hp2.No:ehp2. keeps the change for now, and QUILPOST asks again when you
close it.
:eol.
:p.The type moves to the top of the list, and the main window shows it.
The other types keep their order.
:p.:hp2.Cancel:ehp2. closes the dialog without a change; so do Alt+F4 and
the Close of its system menu. :hp2.Help:ehp2. shows this text; the dialog
stays open.

:h2 res=10087.List of envelope types (Set Default Envelope)
:i2 refid=envtype.list in the dialogs
:p.All your envelope types, in the order of the main window's list; the
first is the current default. Each line shows the name and, further to the
right, the template file.
:p.Select the type that is to be the default, then press :hp2.OK:ehp2.&period.
Up and Down arrow move the selection; typing a letter moves to the next
type whose name starts with it.

:h2 res=10088.OK (Set Default Envelope)
:p.Makes the selected envelope type the default&colon. it moves to the top
of the list and becomes the type shown in the main window. Then QUILPOST
asks "Save changes now?", and the dialog closes. Enter does the same.
:p.When no type is selected, the list stays as it was, but the question
still comes&colon. answer :hp2.No:ehp2. if you have changed nothing.

:h2 res=10089.Cancel (Set Default Envelope)
:p.Closes the dialog. The default envelope type stays as it was.

.* ------------------------------------------------------------------
:h1 res=10090.Delete Envelope Type dialog
:i2 refid=envtype.Delete Envelope Type dialog
:i1.Delete Envelope Type
:p.Here you take an envelope type out of the list. It opens from
:hp2.File:ehp2., :hp2.Change setup:ehp2., :hp2.Delete envelope type:ehp2.&period.
:p.To delete an envelope type&colon.
:ol.
:li.Click it in the list.
:li.Press :hp2.Delete:ehp2. (Alt+D). Enter does not delete here&colon. in
this dialog Enter presses :hp2.Cancel:ehp2., so that nothing is deleted
by accident.
:li.Answer "Save changes now?"&colon. :hp2.Yes:ehp2. saves at once.
:eol.
:p.The template file stays on the disk; only the entry goes.
:p.:hp2.Cancel:ehp2. closes the dialog without a change; so do Enter,
Alt+F4 and the Close of its system menu. :hp2.Help:ehp2. shows this text;
the dialog stays open.

:h2 res=10091.List of envelope types (Delete Envelope Type)
:p.All your envelope types. Each line shows the name and, further to the
right, the template file's path; use the scroll bar under the list to see
the paths.
:p.Select the type to delete, then press :hp2.Delete:ehp2.&period.

:h2 res=10092.Delete
:p.Takes the selected envelope type out of the list, then asks "Save
changes now?", and the dialog closes. Shortcut&colon. Alt+D.
:p.When you delete the default (the first type), the next one becomes the
default. In any case the main window then shows the default.
:p.When no type is selected, nothing happens, and the dialog closes.
:note.There is no undo. Answering :hp2.No:ehp2. to "Save changes now?" does
not bring the type back; it only leaves the file unsaved for now. To undo a
deletion that you have not saved, close QUILPOST and answer :hp2.No:ehp2. to
"Would you like to save the latest changes to QUILPOST settings?"&colon. all
unsaved changes are dropped. Otherwise add the type again.

:h2 res=10093.Cancel (Delete Envelope Type)
:p.Closes the dialog and deletes nothing. This is the dialog's default
button&colon. Enter presses it.

.* ------------------------------------------------------------------
:h1 res=10094.Add Envelope Type dialog
:i2 refid=envtype.Add Envelope Type dialog
:i1.Add Envelope Type
:p.Here you give a name to the template file you have just chosen. It
opens after you have picked a file in the :hp2.Template File Name:ehp2.
window (:hp2.File:ehp2., :hp2.Change setup:ehp2., :hp2.Add envelope
type:ehp2.).
:p.To finish adding the envelope type&colon.
:ol.
:li.Check the file under :hp2.Binary template file:ehp2.&period.
:li.Type a name under :hp2.Name for envelope type:ehp2.&period.
:li.Press :hp2.Add:ehp2. (or Enter).
:li.Answer "Save changes now?"&colon. :hp2.Yes:ehp2. saves at once.
:eol.
:p.:hp2.Cancel:ehp2. closes the dialog and adds nothing; so do Alt+F4 and
the Close of its system menu. :hp2.Help:ehp2. shows this text; the dialog
stays open.
:p.See also :link reftype=hd res=10084.Add envelope type:elink. and
:link reftype=hd res=20000.Envelope templates:elink.&period.

:h2 res=10099.Name for envelope type
:i2 refid=envtype.name
:p.The name under which the envelope type appears in the :hp2.Envelope
Type:ehp2. list. Choose a name that says what it is for, such as "C5 on the
office printer". It may have up to 32 characters, blanks included.
:p.What can go wrong&colon.
:ul.
:li.An empty name is refused with "Envelope Type Name is needed for this
operation."; the dialog closes without adding. Start again from the menu.
:li.The name may not contain two greater-than signs in a row (">>"),
because QUILPOST uses them to separate the name from the file in its
settings. Such a name is refused with "The name of an envelope type may not
contain ">>"."
:li.Two types may have the same name; you then cannot tell them apart in
the list.
:eul.

:h2 res=10100.Binary template file
:i2 refid=envtype.template file
:p.The template file you chose in the :hp2.Template File Name:ehp2. window,
with its whole path. The envelope type prints with this file.
:p.You cannot type here. To use another file, press :hp2.Cancel:ehp2. and
start again with :hp2.File:ehp2., :hp2.Change setup:ehp2., :hp2.Add envelope
type:ehp2.&period.
:p.Leave the file where it is&colon. QUILPOST reads it from this place at
every print. See :link reftype=hd res=20000.Envelope templates:elink.&period.

:h2 res=10097.Add
:p.Adds the envelope type, with the name you typed and the file shown, at
the end of the list, asks "Save changes now?", and closes the dialog.
Shortcut&colon. Enter or Alt+A.
:p.When the list was empty, the new type becomes the default and is shown
in the main window. Otherwise the type shown stays as it was; choose the new
one in the :hp2.Envelope Type:ehp2. list to print with it.
:p.With an empty name, or a name containing ">>", nothing is added; a
message says why, and the dialog closes.

:h2 res=10098.Cancel (Add Envelope Type)
:p.Closes the dialog and adds nothing.

.* ------------------------------------------------------------------
:h1 res=21600.Print Address List dialog
:i2 refid=print.Print Address List dialog
:i1.Print Address List
:p.The addresses of the file you chose, one a line&colon. the first two
lines of each, with a check mark in front of the ones to print. All are
checked at first.
:ol.
:li.Choose the :link reftype=hd res=21604.Envelope type:elink.&period.
:li.Check the addresses to print, and uncheck the others (Space, Enter or a
double click, or :hp2.Select all:ehp2. and :hp2.Clear:ehp2.).
:li.To see one address on its envelope first, highlight it and press
:hp2.Preview:ehp2.&period.
:li.Press :hp2.Print:ehp2.&period.
:eol.
:p.Each envelope is its own print job "QUILPOST PRINT" on the default
printer, exactly as the :hp2.Print:ehp2. button of the main window sends
it. The line under the list says which one is printing ("Printing 12 of
40"). :hp2.Cancel:ehp2. stops after the envelope being printed.
:p.At the end a message says how many envelopes were printed and how many
failed. The printed ones are unchecked and marked [printed]; the failed ones
stay checked and are marked [failed], so that :hp2.Print:ehp2. again sends
only those, for example once the printer is back.
:p.Marks after an address&colon.
:dl tsize=3 break=all.
:dt.[replaced characters]
:dd.A character the code page lacks was printed as its stand-in ("EUR" for
the euro sign, "L" for Ł), as when it is pasted. See
:link reftype=hd res=20050.Characters and the code page:elink.&period.
:dt.[line too long]
:dd.A line is longer than the 50 characters a line prints; only its first 50
are printed.
:dt.[more than six lines]
:dd.The address had more lines; only the first six are printed.
:dt.[no address]
:dd.Only a name, without street or town (a vCard without ADR, for example).
Such entries start unchecked.
:edl.
:p.The address lines follow the country's way when the file names the
country&colon. "Springfield, IL 62704" in the United States, "75008 Paris" in
France, the town and the postcode on lines of their own in the United
Kingdom.

:h2 res=21604.Envelope type (Print Address List)
:p.The envelope type on which every address of the list is printed. It
starts as the one chosen in the main window; choosing another here does not
change the main window's.

:h2 res=21601.Addresses
:p.The addresses of the file. A check mark [X] in front of one prints it.
Space, Enter or a double click on an address checks or unchecks it; the
arrow keys move between them. Enter here does not print&colon. press
:hp2.Print:ehp2. (Alt+P) for that.

:h2 res=21608.Count and progress
:p.How many addresses the file holds and how many are checked; while the list
prints, which envelope is being printed.

:h2 res=21602.Select all
:p.Checks every address of the list.

:h2 res=21603.Clear
:p.Unchecks every address of the list.

:h2 res=21605.Print (Print Address List)
:p.Prints one envelope for each checked address, in the order of the list.
While it prints, the dialog answers&colon. :hp2.Cancel:ehp2. stops after the
envelope being printed. When no printer is found or the template cannot be
used, the message says so and nothing is printed.

:h2 res=21609.Preview (Print Address List)
:p.Shows the highlighted address on the chosen envelope type as it will
print, in the :link reftype=hd res=21440.Preview:elink. window. Close it to
come back to the list.

:h2 res=21606.Cancel (Print Address List)
:p.While the list prints&colon. stops after the envelope being printed.
Otherwise closes the dialog (as Alt+F4 or Esc).

:h1 res=21402.New Envelope Type dialog
:i2 refid=envtype.New Envelope Type dialog
:i1.New Envelope Type
:i1.calibration
:p.Here QUILPOST makes a template for a new envelope type. Open it with
:hp2.File:ehp2., :hp2.Change setup:ehp2., :hp2.New envelope type:ehp2.&period.
:p.To make an envelope type&colon.
:ol.
:li.Choose the :link reftype=hd res=21404.Size:elink. of the envelope, or
a custom size.
:li.Choose the :link reftype=hd res=21412.Printer language:elink. and the
:link reftype=hd res=21415.Feed:elink.&period.
:li.Type your own address under
:link reftype=hd res=21418.Sender's address:elink. if it should be printed
in the top left corner.
:li.If the address should go elsewhere, change the
:link reftype=hd res=21424.Address position:elink. or the
:link reftype=hd res=21427.Font size:elink.&period.
:li.Press :link reftype=hd res=21431.Calibration page:elink. once, and
enter what it shows as the :link reftype=hd res=21429.Printer
offset:elink.&period.
:li.Press :link reftype=hd res=21432.Preview:elink. to see the envelope.
:li.Press :link reftype=hd res=21433.Create:elink. (or Enter) and answer
"Save changes now?".
:eol.
:p.:hp2.Cancel:ehp2., Esc, Alt+F4 and the Close of its system menu close
the dialog and make nothing. :hp2.Help:ehp2. shows this text.

:h2 res=21404.Size
:i2 refid=envtype.sizes
:i1.envelope sizes
:i1.C5, DL, #10
:p.The envelope's size. The list has the common envelopes by their usual
name and, in brackets, the name printers use for them (such as
iso_c5_162x229mm). Only DL, C5, B5, #10 and Monarch can be printed in
PCL 5.
:p.For an envelope that is not listed, choose :hp2.Custom size:ehp2. at
the end and type its width and height under
:link reftype=hd res=21406.Width and height:elink.&period.
:p.Choosing a size sets the :link reftype=hd res=21424.Address
position:elink. to where the address goes on that envelope.

:h2 res=21406.Width and height
:p.The sides of the envelope as it is read, the longer side being the
width. For a size from the list they are shown and cannot be changed; for
:hp2.Custom size:ehp2. type them, in the
:link reftype=hd res=21409.unit:elink. chosen beside them, such as 229 and 162 (millimetres)
or 9.5 and 4.125 (inches). Write decimals with a point.

:h2 res=21409.Millimetres or inches
:p.The unit of the width and the height. Changing it converts the numbers
shown. The positions and the offset are always in millimetres.

:h2 res=21412.Printer language
:i1.PostScript
:i1.PCL 5
:p.What the printer understands&colon. :hp2.PostScript:ehp2. (most laser
printers, and every printer through CUPS) or :hp2.PCL 5:ehp2. (HP
LaserJet and the printers that copy it). A template in the wrong language
prints pages of text, or nothing.
:p.Only a PostScript template can be shown in the
:link reftype=hd res=21440.Preview:elink.&period.

:h2 res=21415.Feed
:p.Which edge of the envelope goes into the printer first&colon. the
:hp2.short edge:ehp2. (usual for envelopes in a tray) or the :hp2.long
edge:ehp2.&period. The text is turned to match, so the address stands
upright on the envelope either way.

:h2 res=21418.Sender's address
:i1.sender's address
:i1.return address
:p.Up to five lines of your own address, printed small in the top left
corner of every envelope of this type. Leave all of them empty for no
sender. Empty lines at the end are left out.
:p.The lines are part of the template; to change them, make a new
envelope type.

:h2 res=21424.Address position
:p.Where the send-to address starts&colon. X millimetres from the
envelope's left edge and Y millimetres from its top edge, to the top of the
first line. Choosing a :link reftype=hd res=21404.Size:elink. puts it where
the postal services want the address on that envelope.
:p.Six lines must fit below it and right of it; otherwise
:hp2.Create:ehp2. says by how much they do not.

:h2 res=21427.Font size
:p.The size of the send-to address in points (11 unless you change it),
from 4 to 72. The lines are 1.23 times as far apart.

:h2 res=21429.Printer offset
:i1.offset, printer
:p.Millimetres by which everything is moved, to make up for a printer that
puts the envelope a little off&colon. X to the right, Y down (negative
numbers to the left and up). Read them off the
:link reftype=hd res=21431.Calibration page:elink.&period.

:h2 res=21431.Calibration page
:p.Prints a ruled frame 10 millimetres inside the edges of an envelope of
the size chosen, on the default printer, the same way an address is
printed. Put an envelope through as you will for addresses, measure the
gaps the page names, and enter the differences as the
:link reftype=hd res=21429.Printer offset:elink.&period. Shortcut&colon.
Alt+C.

:h2 res=21432.Preview (New Envelope Type)
:p.Shows the template being made, with the address of the main window, in
the :link reftype=hd res=21440.Preview:elink. window. Nothing is written
or printed. Shortcut&colon. Alt+V.

:h2 res=21433.Create
:p.Makes the template, runs the template check on it, writes it into the
folder of QUILPOST.INI and adds it as an envelope type, then asks "Save
changes now?". Shortcut&colon. Enter or Alt+R.
:p.The file is named after the size and the language, such as
C5-postscript.BIN. A file of that name is never written over&colon. the
next one is C5-postscript-2.BIN, and so on. The envelope type takes the
same name.
:p.What can go wrong&colon.
:ul.
:li.A position, size or offset that does not fit is refused with "This
envelope type cannot be made&colon." and what is wrong; change it and press
:hp2.Create:ehp2. again.
:li.When the folder does not take new files (it is read-only, or the disk
is full), "The template could not be written beside QUILPOST.INI." says so.
Nothing changes and the dialog keeps what you entered; start QUILPOST in
a folder you can write to.
:eul.

:h2 res=21434.Cancel (New Envelope Type)
:p.Closes the dialog; nothing is written or added.

:h1 res=21440.Preview window
:i2 refid=preview.window
:i1.Ghostscript
:p.The envelope as it will print&colon. the template with the address of
the main window put in by the same steps as :hp2.Print:ehp2., drawn by
Ghostscript at the screen's resolution and turned upright as you hold the
envelope. The dark line is the envelope's edge; where the printer takes a
larger sheet, a red line shows where the envelope lies on it.
:p.The line under the picture says for which printer it is drawn&colon.
a PostScript template gets the brackets and backslashes of the address as
PostScript needs them on every printer. A printer that takes no PostScript
itself (most printers of today) gets the envelope converted by the print
server, on the paper the template names&colon. the picture is that paper,
with the page laid out on it as the print server lays it out.
:p.There is no picture&colon.
:ul.
:li.for a PCL 5 template, because Ghostscript reads PostScript only. A
PostScript template of the same envelope shows the layout;
:li.when Ghostscript is not installed. Install the Debian package
ghostscript;
:li.when Ghostscript cannot read the template. The window shows its
message; run the template check on the file.
:eul.

:h2 res=21443.Close (Preview)
:p.Closes the preview. Shortcut&colon. Enter or Esc.

.* ------------------------------------------------------------------
:h1 res=9999.Keys
:i1 id=keys.keys
:i2 refid=keys.list of keys
:i1.keyboard
:i1.shortcut keys
:i1.mnemonics (underlined letters)
:p.QUILPOST can be used with the keyboard alone. An underlined letter in a
button or menu item is its shortcut&colon. press it together with Alt (in a
menu, the letter alone).
:p.:hp2.Help keys:ehp2.
:dl tsize=16.
:dthd.:hp2.Key:ehp2.
:ddhd.:hp2.What it does:ehp2.
:dt.F1
:dd.In every window of QUILPOST&colon. help on what has the focus (the
line, list or button you are in, or the highlighted menu item); in a
message box, help on that message.
:edl.
:p.In the main window also&colon.
:dl tsize=16.
:dt.F2
:dd.General help.
:dt.F9
:dd.This list of keys.
:dt.F11
:dd.The help index.
:dt.Shift+F10
:dd.How to use the help window.
:edl.
:p.:hp2.Main window:ehp2.
:dl tsize=16.
:dt.Tab
:dd.To the next line, list, button or check box&colon. address lines 1 to 6,
the reminder, the envelope type list, the three buttons, the two check
boxes, then round again.
:dt.Shift+Tab
:dd.Back to the one before.
:dt.Enter
:dd.Presses the button that has the focus; anywhere else it presses
:hp2.Print:ehp2.&period.
:dt.Space
:dd.Presses the button that has the focus, or ticks or clears the check box
that has it.
:dt.Alt+G
:dd.Get Clipboard Text.
:dt.Alt+A
:dd.Clear Address.
:dt.Alt+P
:dd.Print.
:dt.Alt+N
:dd.Auto-Minimize after printing&colon. on or off.
:dt.Alt+C
:dd.Auto-Close after printing&colon. on or off.
:dt.Up, Down
:dd.In the envelope type list&colon. the type before or after. Elsewhere&colon.
to the next or previous control of the same group (between the two check
boxes, for example).
:dt.Alt+Down, F4
:dd.In the envelope type list&colon. opens or closes the list.
:dt.F10, Alt
:dd.To the menu bar (press again to leave it).
:dt.Alt+F
:dd.Opens the File menu.
:dt.Alt+H
:dd.Opens the Help menu.
:dt.Alt+F4
:dd.Closes QUILPOST.
:dt.Esc
:dd.Nothing&colon. the main window has nothing to cancel.
:edl.
:p.:hp2.In an address line or the reminder:ehp2.
:dl tsize=16.
:dt.Left, Right
:dd.Moves the cursor; with Ctrl, by a word; with Shift, selects.
:dt.Home, End
:dd.To the start or end of the line; with Shift, selects.
:dt.Backspace, Del
:dd.Deletes the character before or after the cursor, or the selection.
:dt.Insert
:dd.Switches between inserting and overwriting.
:dt.Ctrl+X, Shift+Del
:dd.Cuts the selection to the clipboard.
:dt.Ctrl+C, Ctrl+Insert
:dd.Copies the selection to the clipboard.
:dt.Ctrl+V, Shift+Insert
:dd.Pastes the clipboard's text at the cursor (one line only; to fill all
six lines, use Get Clipboard Text).
:edl.
:p.:hp2.Menus:ehp2.
:dl tsize=16.
:dt.Left, Right
:dd.To the menu beside.
:dt.Up, Down
:dd.To the item above or below; on the menu bar, opens the menu.
:dt.Home, End
:dd.To the first or last item.
:dt.Enter
:dd.Chooses the highlighted item.
:dt.letter
:dd.Chooses the item whose underlined letter it is.
:dt.Esc
:dd.Closes the open menu; on the menu bar, leaves the menu.
:dt.F1
:dd.Help on the highlighted item.
:edl.
:p.The underlined letters of the menus&colon.
:ul compact.
:li.File (Alt+F)&colon. Change setup G, Save changes S, Close C.
:li.Change setup&colon. Set default envelope S, Add envelope type A, Delete
envelope type D.
:li.Help (Alt+H)&colon. Help index I, General help G, Using help U, Keys
help K, Product information P.
:eul.
:p.So Alt+F, G, A adds an envelope type, and Alt+F, S saves the settings.
:p.:hp2.Window keys:ehp2. (main window and dialogs)
:dl tsize=16.
:dt.Alt+Space, Shift+Esc
:dd.Opens the system menu (the button at the left of the title bar).
:dt.Alt+F7
:dd.Move the window with the arrow keys; Enter ends, Esc goes back.
:dt.Alt+F8
:dd.Size the window with the arrow keys (main window only).
:dt.Alt+F9
:dd.Minimize the window (main window only).
:dt.Alt+F10
:dd.Maximize the window (main window only).
:dt.Alt+F5
:dd.Restore the window to its size before.
:edl.
:p.:hp2.Dialogs:ehp2. (Set Default Envelope, Delete Envelope Type, Add
Envelope Type)
:dl tsize=16.
:dt.Tab, Shift+Tab
:dd.To the next or previous list, field or button.
:dt.Up, Down
:dd.In a list&colon. selects the type above or below.
:dt.letter
:dd.In a list&colon. to the next type whose name starts with it.
:dt.Enter
:dd.Presses the button that has the focus, else the dialog's default
button&colon. :hp2.OK:ehp2. in Set Default Envelope, :hp2.Cancel:ehp2. in
Delete Envelope Type, :hp2.Add:ehp2. in Add Envelope Type.
:dt.Alt+D
:dd.Delete (Delete Envelope Type).
:dt.Alt+A
:dd.Add (Add Envelope Type).
:dt.Alt+F4
:dd.Closes the dialog, as :hp2.Cancel:ehp2. does.
:edl.
:p.:hp2.Message boxes:ehp2.
:dl tsize=16.
:dt.Y, N
:dd.Yes, No.
:dt.Enter, Space
:dd.Presses the button that has the focus.
:dt.Tab, arrows
:dd.To the next or previous button.
:dt.Esc
:dd.Closes a box that has only :hp2.OK:ehp2.; a question with
:hp2.Yes:ehp2. and :hp2.No:ehp2. must be answered.
:edl.
:p.:hp2.Template File Name window:ehp2. (choosing a template file)
:dl tsize=16.
:dt.Tab, Shift+Tab
:dd.Between the file name field, the folder and file lists and the buttons.
:dt.Enter
:dd.Opens the file named or selected; a folder's name goes into that
folder; a pattern such as *.BIN shows the files that match it.
:dt.Esc
:dd.Cancel&colon. closes the window and adds nothing.
:edl.
:p.:hp2.Help window:ehp2.
:dl tsize=16.
:dt.Up, Down
:dd.Scrolls the text by a line.
:dt.PgUp, PgDn
:dd.Scrolls the text by a page.
:dt.Home, End
:dd.To the start or end of the topic.
:dt.Tab, Shift+Tab
:dd.To the next or previous link in the text.
:dt.Enter
:dd.Follows the selected link (a click on a link does the same).
:dt.Esc
:dd.Back to the topic shown before (:hp2.Previous:ehp2.); at the first topic,
closes the help window.
:dt.Ctrl+S
:dd.Search&colon. lists the topics that contain a word or phrase.
:dt.Ctrl+I
:dd.The index.
:dt.Ctrl+C
:dd.The contents&colon. all topics in order.
:dt.Ctrl+P
:dd.Prints the topic on the default printer.
:dt.typing
:dd.In the index and the search&colon. narrows the list to what you type;
Backspace takes the last letter back.
:edl.
:p.The help window's buttons do the same&colon. :hp2.Previous:ehp2.,
:hp2.Search:ehp2., :hp2.Print:ehp2., :hp2.Index:ehp2. and
:hp2.Contents:ehp2.&period. The help window stays open beside QUILPOST
until you close it.

.* ------------------------------------------------------------------
:h1 res=20000.Envelope templates
:i1 id=template.template
:i2 refid=template.what a template is
:i1.envelope template
:i1.BIN files (templates)
:i1.printer data
:i1.printer language
:i1.position of the address on the envelope
:i1.address in the wrong place
:p.Each envelope type prints with a :hp2.template:ehp2.&colon. a file of
printer data for one kind of envelope on one kind of printer, prepared
once. It holds everything the printer needs (page size, orientation, font,
where the address goes), and in place of the address six
:hp2.address markers:ehp2.&period.
:p.When you print, QUILPOST reads the template, puts the six address lines
in the places of the six markers and sends the result to the printer
exactly as it is. QUILPOST does not lay anything out itself&colon. where and
how the address appears is the template's affair. So a template must be
made for your printer's language (PostScript, PCL and so on) and your
envelope.
:p.Template files end in .BIN by custom; the file window of :hp2.Add
envelope type:ehp2. shows those files.
:ul compact.
:li.:link reftype=hd res=20001.The sample templates:elink.
:li.:link reftype=hd res=20002.Making a template of your own:elink.
:li.:link reftype=hd res=20003.Templates for PostScript printers:elink.
:li.:link reftype=hd res=20004.The quilpost-template tool:elink.
:eul.

:h2 res=20001.The sample templates
:i2 refid=template.samples
:i1.sample templates
:i1.US #10 envelope
:i1.DL envelope
:i1.PCL 5 printers
:i1.feeding an envelope
:i1.envelope size, samples
:p.QUILPOST comes with four templates, for two envelope sizes and the two
most common printer languages&colon.
:dl tsize=22.
:dthd.:hp2.File:ehp2.
:ddhd.:hp2.For:ehp2.
:dt.us10-postscript.BIN
:dd.US #10 envelopes (9.5 x 4.125 in) on PostScript printers.
:dt.dl-postscript.BIN
:dd.DL envelopes (220 x 110 mm) on PostScript printers.
:dt.us10-pcl5.BIN
:dd.US #10 (Com-10) envelopes on PCL 5 printers (HP LaserJet and
compatibles).
:dt.dl-pcl5.BIN
:dd.DL envelopes on PCL 5 printers.
:edl.
:p.They are in the folder :hp2.templates:ehp2. beside the QUILPOST program;
an installed QUILPOST keeps them in the folder quilpost/templates of its
shared files, such as /usr/share/quilpost/templates or
/usr/local/share/quilpost/templates. A file README.md there tells more.
:p.The samples put the address to the right of the centre and a little
below the middle, as postal rules ask. They assume that the envelope goes
into the printer short edge first, as most envelope slots and manual feeds
take it; the PCL samples leave the choice of tray to the printer, so select
the envelope feeder or manual feed on the printer if it asks.
:p.Try a sample on a sheet of paper first, hold it against an envelope, and
write in the :link reftype=hd res=10005.Reminder:elink. line how the envelope
goes in.

:h2 res=20002.Making a template of your own
:i2 refid=template.making one
:i1.address markers (aaa)
:i1.aaa markers
:i1.markers
:p.A template is any file of printer data that contains six :hp2.address
markers:ehp2.&colon. the three lower-case letters :hp2.aaa:ehp2.&period.
:p.The easiest way to make one&colon.
:ol.
:li.In any program that prints to your printer (a word processor, for
example), lay out an envelope as you want it, with an address of six lines
that each read only aaa.
:li.Print it to a file (most print windows offer "Print to file"). The file
must hold the printer's own data, not a PDF.
:li.Name the file with the ending .BIN, and keep it in a place where it can
stay.
:li.Check that aaa appears six times where the address goes, and nowhere in
the file before them.
:li.Add it with :link reftype=hd res=10084.Add envelope type:elink. and try
it on a sheet of paper.
:eol.
:p.Or copy a sample and change it; the PostScript samples are plain text,
but use an editor that keeps every byte as it is.
:p.The rules for the markers&colon.
:ul.
:li.The first six markers in the file, counted from the start, take address
lines 1 to 6, in that order. Markers after the sixth are printed as they are.
:li.A file with fewer than six markers is refused when you print, with
"Could not find 6 address markers".
:li.Only lower-case aaa counts; AAA is ordinary text.
:li.The letter right after a marker never starts the next marker&colon.
aaaa is a marker and a letter a; seven letters aaaaaaa are a marker, a
letter a, and a second marker. Keep such runs out of the rest of the file
before the sixth marker, for example in names of fonts or in comments.
:li.An address line that is empty removes its marker, and nothing is printed
there.
:li.Each marker is replaced by at most 50 characters, so leave room for a
long line.
:li.Every other byte of the file goes to the printer unchanged, control
characters and zero bytes included.
:eul.
:p.The address lines are sent in the code page, 850 unless the folder has
another, one byte for each character, so the template's font must print
those bytes; see
:link reftype=hd res=20050.Characters and the code page:elink.&period.

:h2 res=20003.Templates for PostScript printers
:i2 refid=template.PostScript
:i1.PostScript
:i1.escaping of brackets and backslash
:i1.backslash in an address
:i1.brackets in an address
:p.In a PostScript template, put each marker inside a string and show it,
for example&colon.
:xmp.
288 158 moveto (aaa) show
:exmp.
:p.In PostScript, the characters (, ) and &bsl. have a meaning inside such
a string. So when the default printer is a PostScript printer, QUILPOST puts
a backslash before each (, ) and &bsl. of an address line. The line
"Smith (Jr.)" goes out as "Smith &bsl.(Jr.&bsl.)", and the printer prints
"Smith (Jr.)".
:p.QUILPOST takes a printer for a PostScript printer when the print server
says so&colon. from the printer's device id or from its description file
(PPD). See :link reftype=hd res=20010.Which printer QUILPOST prints
on:elink.&period.
:p.What can go wrong&colon.
:ul.
:li.A PostScript template sent to a printer that the print server does not
know as PostScript&colon. the backslashes are not added, and an address with
a bracket or a backslash can break the template; the printer then prints
nothing or an error page. Use PostScript templates only with PostScript
printers.
:li.A marker outside a string, for example in a comment, cannot be
protected that way.
:li.A template for another printer language gets no backslashes, even on a
PostScript printer&colon. the escaping depends on the printer only.
:eul.

:h2 res=20004.The quilpost-template tool
:i2 refid=template.quilpost-template
:i1.quilpost-template
:i1.calibrating a template
:i1.checking a template
:i1.previewing a template
:i1.sender's address on the envelope
:i1.offset of the printer
:p.The command-line program :hp2.quilpost-template:ehp2., which comes with
QUILPOST, makes, checks, calibrates and previews templates, so that you
need not spend an envelope to find out whether a template fits. Run it in
a terminal. Each command explains its options with --help, for example
:hp1.quilpost-template new --help:ehp1.&period. It ends with exit status 0
when all went well, 1 when a check finds an error or a file cannot be
made, and 2 when the command line is wrong.
:dl tsize=3 break=all.
:dt.:hp2.sizes:ehp2.
:dd.Lists the envelope sizes it knows (DL, C4, C5, C6, #10, Monarch, A2,
Chou3, Kaku2 and more) with the names the print server uses for them, such
as iso_dl_110x220mm. Any other size is given as width by height in
millimetres or inches, for example 230x120mm or 9x4in.
:dt.:hp2.new:ehp2.
:dd.Writes a template for a size and a printer language (postscript or
pcl5), with the address where postal rules put it. PostScript templates
give the font the characters of the code page, set the page size and put
each marker in a string of its own; a line too long for the envelope is
narrowed to fit.
PCL 5 templates choose the envelope size (DL, C5, B5, #10 and Monarch) and
the orientation and reset the printer at the end.
:dt.:hp2.calibrate:ehp2.
:dd.Writes a calibration page that is a template as well&colon. a frame
10 mm inside the envelope's edges, millimetre scales from the frame to the
left and the top edge, and the six markers where the address goes.
:dt.:hp2.check:ehp2.
:dd.Says what QUILPOST will do with a template, and never changes it&colon.
the printer language, how many markers it has and at which byte each lies,
markers that are not meant as such (in a comment or a font name), and for
PostScript whether each marker is inside a string. A PostScript template is
also run through Ghostscript with a worst-case address in it, and its page
set beside the paper it names.
:dt.:hp2.preview:ehp2.
:dd.Makes the printer data exactly as QUILPOST would, with a worst-case
address (six lines of 50 wide letters with accents, brackets and
backslashes) or the one you give, and draws it into a PNG picture as a
printer that takes no PostScript itself prints it&colon. on the paper the
template names, the page turned, shrunk or centred there as the print
server does it, and turned so that the envelope looks as it will in your
hand. It draws PostScript only; for a PCL template it prints what check
finds.
:edl.
:p.A worked example&colon. a template for DL envelopes on a PostScript
printer, with your own address at the top left.
:ol.
:li.Make a calibration page&colon.
:xmp.
quilpost-template calibrate --size DL --language postscript -o CAL.BIN
:exmp.
:li.Add CAL.BIN with :link reftype=hd res=10084.Add envelope type:elink.
and print any address on an envelope with it, so that it takes the same
way to the printer as your envelopes will.
:li.On the envelope, read on the scales how many millimetres lie between
the frame and the left edge (L) and between the frame and the top edge
(T). The printer's offset is DX = 10 - L and DY = 10 - T; the page prints
the formula. With L = 11.5 and T = 8, the offset is -1.5,2.
:li.Make the template with your address and that offset&colon.
:xmp.
quilpost-template new --size DL --language postscript
    --from "Anna Bauer&vbar.Lindenweg 5&vbar.79379 Müllheim"
    --offset -1.5,2 -o DL.BIN
:exmp.
:p.(Type it as one line.) The lines of --from are separated by &vbar.; up
to six of them are printed at the top left.
:li.Check it and look at it&colon.
:xmp.
quilpost-template check DL.BIN
quilpost-template preview DL.BIN -o DL.png
:exmp.
:p.Open DL.png in any picture viewer.
:li.Add DL.BIN with :link reftype=hd res=10084.Add envelope type:elink.,
and delete the calibration type with
:link reftype=hd res=10085.Delete envelope type:elink.&period.
:eol.
:p.More options of new and calibrate&colon.
:dl tsize=3 break=all.
:dt.--feed short or --feed long
:dd.Which edge of the envelope goes into the printer first (short, unless
you say otherwise).
:dt.--page A4 --align left, centre or right
:dd.For a PostScript printer that takes the envelope for a larger sheet&colon.
the sheet, and where the envelope lies across the tray.
:dt.--address-at X,Y
:dd.The address's top left corner, in millimetres from the envelope's top
left corner.
:dt.--font, --font-size, --line-spacing
:dd.The address's font (a standard PostScript font, or Courier, CG Times or
Univers for PCL 5), its size and the distance of its lines, in points.
:dt.--from-at, --from-font-size
:dd.The place and size of your own address.
:dt.--codepage
:dd.The code page of the address, 850 unless QUILPOST runs in another; see
:link reftype=hd res=20050.Characters and the code page:elink.&period.
:edl.

.* ------------------------------------------------------------------
:h1 res=20010.Which printer QUILPOST prints on
:i1 id=printer.printer
:i2 refid=printer.default printer
:i2 refid=default.printer
:i1.default printer
:i1.choosing a printer
:i1.printer, choosing
:i1.CUPS
:i1.PRINTER (environment variable)
:i1.LPDEST (environment variable)
:i1.CUPS_SERVER (environment variable)
:i1.lpoptions
:i1.print server
:p.QUILPOST always prints on the :hp2.default printer:ehp2. of your print
server (CUPS). It asks which printer that is anew for every envelope, so
when you choose another default printer, the next envelope goes there; you
need not restart QUILPOST.
:p.The default printer is the one :hp1.lp:ehp1. would print on, in
this order&colon.
:ol.
:li.the printer named in the environment variable LPDEST, when it is set;
:li.else the printer named in the environment variable PRINTER;
:li.else the :hp2.Default:ehp2. line of your own lpoptions file
(~/.cups/lpoptions), which :hp1.lpoptions -d NAME:ehp1. writes and the
desktop's printer settings may too;
:li.else the :hp2.Default:ehp2. line of the computer's lpoptions file
(/etc/cups/lpoptions);
:li.else the print server's own default printer, which the administrator
sets in the printer settings or with :hp1.lpadmin -d NAME:ehp1.&period.
:eol.
:p.A name may be an :hp2.instance:ehp2. of a printer, such as
:hp1.office/envelopes:ehp1.&colon. a printer with options of its own kept in
lpoptions (made with :hp1.lpoptions -p office/envelopes -o media=DL:ehp1.).
The envelope then goes to that printer, and the instance's options (its
media, its input slot) go with it when the print server lays the envelope out
(see below).
:p.The print server is the one named in the environment variable
CUPS_SERVER, or else in your CUPS client settings (client.conf); without
either it is the one on this computer. :hp1.lpstat -d:ehp1. shows the
default printer, and :hp1.lpstat -p:ehp1. the printers the server knows.
:p.QUILPOST sends each envelope as one job named "QUILPOST PRINT". How it
goes depends on the template and on the printer&colon.
:ul.
:li.A printer that speaks the template's own language (PostScript or PCL)
gets the template's data unchanged ("raw"), and so does a queue that passes
everything on unchanged.
:li.A PostScript template on a printer that does not speak PostScript
itself (a :hp2.driverless:ehp2. printer of today, which takes PDF or
raster pictures, or a printer whose driver takes PostScript in) goes as an
ordinary PostScript document, which the print server converts for the
printer. The envelope's size comes from the template's %%DocumentMedia line;
templates made by :hp1.quilpost-template new:ehp1. have it.
:li.A PCL template on a printer that takes no PCL is not sent at all; see
:link reftype=hd res=21200.The printer takes no PCL:elink.&period.
:eul.
:p.The address lines of a PostScript template are always prepared for
PostScript; those of a template whose language QUILPOST cannot tell, only
when the printer speaks PostScript. See
:link reftype=hd res=20003.Templates for PostScript printers:elink.&period.
:p.After the job has gone, QUILPOST watches it for a few seconds, so that a
printer that refuses it is reported (see :link reftype=hd res=21201.The
printer did not print the envelope:elink.) instead of the envelope being
lost in silence.
:p.For tests, the environment variable PM_PROFILE can name a file that lists
the printers instead of the print server; the QUILPOST README describes its
form.
:p.When no printer can be found, see
:link reftype=hd res=20021.Messages about the printer:elink.&period.

.* ------------------------------------------------------------------
:h1 res=20020.Messages and what to do about them
:i1 id=messages.messages
:i2 refid=messages.list
:i1.error messages
:i1.ERROR (message box)
:i1.problems
:i1.troubleshooting
:p.QUILPOST's messages come in boxes of two kinds&colon.
:ul.
:li.Boxes titled :hp2.QUILPOST:ehp2. ask a question or say that something
you asked for cannot be done. F1 in such a box gives help on it.
:li.Boxes titled :hp2.ERROR:ehp2. come while printing. Each means that the
print has stopped and nothing was printed; after an ERROR box, put the cause
right and press :hp2.Print:ehp2. again.
:eul.
:p.Questions and notices&colon.
:ul compact.
:li.:link reftype=hd res=10076.Save changes now?:elink.
:li.:link reftype=hd res=10080.QUILPOST.INI not found. Create one now?:elink.
:li.:link reftype=hd res=10082.Can not read file.:elink.
:li.:link reftype=hd res=10108.Clipboard does not contain a valid format.:elink.
:li.:link reftype=hd res=10175.Envelope Type Name is needed for this
operation.:elink.
:li.:link reftype=hd res=10178.The name of an envelope type may not contain
">>".:elink.
:li.:link reftype=hd res=10177.Would you like to save the latest changes to
QUILPOST settings?:elink.
:li.:link reftype=hd res=10179.QUILPOST settings could not be saved to
QUILPOST.INI.:elink.
:li.:link reftype=hd res=10250.The list of envelope types is full.:elink.
:li.:link reftype=hd res=10251.QUILPOST.INI was saved by another program
since QUILPOST read it.:elink.
:li.:link reftype=hd res=10252.Only the start of the clipboard text was
taken.:elink.
:eul.
:p.Messages while printing&colon.
:ul compact.
:li.:link reftype=hd res=20021.About the printer:elink.&colon. "First
profile read error", "Error on second profile read", "Printer Error".
:li.:link reftype=hd res=20022.About the template:elink.&colon. "Error on
File Open", "Error on File Inquiry", "Unable to allocate memory", "Unable to
read file", "Could not find 6 address markers".
:li.:link reftype=hd res=20023.About the print job:elink.&colon. "Spooler
Error Code", "Error starting print job", "Error writing to spool file".
:li.:link reftype=hd res=21200.The printer takes no PCL:elink.
:li.:link reftype=hd res=21201.The printer did not print the envelope:elink.
:eul.
:p.Messages about help&colon.
:link reftype=hd res=20024.Help Not Available, Help Terminated Due to
Error:elink.&period.

:h2 res=10076.Save changes now?
:i2 refid=messages.Save changes now?
:i2 refid=save.Save changes now?
:p.QUILPOST asks this after each change of the envelope types (adding,
deleting, setting the default).
:dl tsize=6.
:dt.Yes
:dd.Writes the settings to QUILPOST.INI now. The change is kept even if
QUILPOST or the computer stops unexpectedly.
:dt.No
:dd.The change stays in effect, but is not saved yet. It does not undo the
change. When you close QUILPOST, it asks once more
(:link reftype=hd res=10177.the question at the end:elink.).
:edl.
:p.Answer :hp2.Yes:ehp2. unless you are trying something out.

:h2 res=10080.QUILPOST.INI not found. Create one now?
:i2 refid=messages.QUILPOST.INI not found
:i2 refid=settings.not found at the start
:p.QUILPOST shows this at the start when the folder it was started in has no
settings file QUILPOST.INI. That is normal the very first time.
:dl tsize=6.
:dt.Yes
:dd.Creates a new QUILPOST.INI with the starting settings&colon. no envelope
types, the reminder "Envelope goes flap down and to the left", both
after-printing options off. QUILPOST then runs as usual. (The /C start-up
option is not acted on this time.)
:dt.No
:dd.QUILPOST ends at once. It still leaves a new QUILPOST.INI with the
starting settings in that folder.
:edl.
:p.If you have used QUILPOST before and expected your envelope types,
QUILPOST was most likely started in another folder&colon. it keeps its
settings in the folder it runs in. Answer :hp2.No:ehp2., delete the new
QUILPOST.INI there if you like, and start QUILPOST in the folder that holds
your settings. See :link reftype=hd res=20030.The settings file
QUILPOST.INI:elink.&period.

:h2 res=10082.Can not read file.
:i2 refid=messages.Can not read file.
:p.The template file you chose in the :hp2.Template File Name:ehp2. window
cannot be opened for reading&colon. you may not have permission to read it,
it has just been removed or renamed, or it is no ordinary file (a device or
a pipe, for example).
:p.After :hp2.OK:ehp2. the file window opens again. Choose another file, or
press :hp2.Cancel:ehp2. to stop adding. Check the file's permissions in your
file manager (or with :hp1.ls -l:ehp1.).

:h2 res=10108.Clipboard does not contain a valid format.
:i2 refid=messages.Clipboard does not contain a valid format.
:i2 refid=clipboard.no text on the clipboard
:p.You pressed :hp2.Get Clipboard Text:ehp2., but the clipboard holds no
text&colon. nothing has been copied yet, the program you copied from has
ended and took the clipboard with it, or what you copied was a picture or a
file rather than text.
:p.The address lines stay as they were. Select the address as text in the
other program, copy it (usually Ctrl+C) and press :hp2.Get Clipboard
Text:ehp2. again. See :link reftype=hd res=20040.Taking the address from the
clipboard:elink.&period.

:h2 res=10175.Envelope Type Name is needed for this operation.
:i2 refid=messages.Envelope Type Name is needed
:p.You pressed :hp2.Add:ehp2. in the :hp2.Add Envelope Type:ehp2. dialog
without typing a name. Nothing was added, and the dialog closes.
:p.Start again with :hp2.File:ehp2., :hp2.Change setup:ehp2., :hp2.Add
envelope type:ehp2., choose the file again and type a name before you press
:hp2.Add:ehp2.&period.

:h2 res=10178.The name of an envelope type may not contain ">>".
:i2 refid=messages.may not contain ">>"
:p.The name you typed in the :hp2.Add Envelope Type:ehp2. dialog contains
two greater-than signs in a row. QUILPOST keeps each envelope type in its
settings as the name, ">>" and the template file, so such a name would tie
the envelope type to the wrong file. Nothing was added, and the dialog
closes.
:p.Start again with :hp2.File:ehp2., :hp2.Change setup:ehp2., :hp2.Add
envelope type:ehp2. and choose a name without ">>".

:h2 res=10177.Would you like to save the latest changes to QUILPOST settings?
:i2 refid=messages.Would you like to save the latest changes
:i2 refid=close.the question at the end
:i2 refid=save.the question at the end
:p.QUILPOST asks this when it ends and you have changed the envelope types
or the after-printing options since they were last saved.
:dl tsize=6.
:dt.Yes
:dd.Saves the changes in QUILPOST.INI.
:dt.No
:dd.Drops the changes&colon. QUILPOST.INI keeps what it held before, also
for the reminder line. Envelope types you added since the last save are
gone, and deleted ones are back at the next start.
:edl.
:p.Either way, QUILPOST then records the window's place, so the window opens
there next time.

:h2 res=10179.QUILPOST settings could not be saved to QUILPOST.INI.
:i2 refid=messages.could not be saved
:i2 refid=settings.could not be saved
:i2 refid=save.when it fails
:i1.disk full
:p.QUILPOST tried to write its settings file and could not. A second line
says why&colon.
:dl tsize=3 break=all.
:dt.:hp2.The disk is full.:ehp2.
:dd.Make room on the disk that holds the folder QUILPOST runs in.
:dt.:hp2.The folder or the file may not be written.:ehp2.
:dd.You have no right to change QUILPOST.INI or its folder. Ask the owner,
or start QUILPOST in a folder of your own.
:dt.:hp2.There is not enough memory.:ehp2.
:dd.Close other programs and try again.
:dt.:hp2.The file could not be written.:ehp2.
:dd.Another fault of the disk or of a network share.
:edl.
:p.Nothing is lost yet&colon. QUILPOST.INI still holds the settings it held
before, and your changes stay in the window, marked as unsaved. Put the
cause right, then choose :hp2.File:ehp2., :hp2.Save changes:ehp2.&period.
If you close QUILPOST instead, it asks about the changes again and tries
once more; if that save fails too, the changes are lost.

:h2 res=10250.The list of envelope types is full.
:i2 refid=messages.list of envelope types is full
:i2 refid=settings.most envelope types
:p.QUILPOST keeps at most 65532 envelope types, and the list holds that
many already. The new one was not added, and nothing else changed.
:p.Delete an envelope type you no longer use
(:link reftype=hd res=10085.Delete envelope type:elink.), then add the
new one again.

:h2 res=10251.QUILPOST.INI was saved by another program since QUILPOST read it.
:i2 refid=messages.saved by another program
:i2 refid=settings.two QUILPOSTs at once
:i1.two QUILPOSTs at once
:p.QUILPOST is about to save its settings, and you have added, deleted or
moved envelope types here. Meanwhile another program saved QUILPOST.INI,
most often a second QUILPOST started in the same folder.
:dl tsize=6.
:dt.Yes
:dd.Writes the envelope types shown in this window. What the other program
saved in the list is replaced.
:dt.No
:dd.Keeps QUILPOST.INI as the other program saved it. This window then
shows the settings from the file, and your changes here are dropped.
:edl.
:p.Without changes of its own to the list, QUILPOST asks nothing&colon. it
keeps the envelope types from the file and saves only its window place, its
after-printing options and a reminder that you edited.

:h2 res=10252.Only the start of the clipboard text was taken.
:i2 refid=messages.start of the clipboard text
:i2 refid=clipboard.cut
:p.:hp2.Get Clipboard Text:ehp2. filled the address lines from the
clipboard, but the text there goes on further than QUILPOST takes it&colon.
:ul.
:li.it holds a NUL character (a zero byte), as some programs put behind a
text, and the text after it is left out; or
:li.it is longer than 64 MiB, and the rest is left out.
:eul.
:p.The lines come from what was taken. Look at them before you print; if
the address was in the part left out, copy the address alone and press
:hp2.Get Clipboard Text:ehp2. again.

:h2 res=20021.Messages about the printer
:i2 refid=messages.about the printer
:i2 refid=printer.no printer found
:i1.First profile read error
:i1.Error on second profile read
:i1.Printer Error
:p.These come in boxes titled :hp2.ERROR:ehp2. when you print and QUILPOST
cannot find the default printer. Nothing is printed; the template is not
read.
:dl tsize=3 break=all.
:dt.:hp2.First profile read error 0x4001:ehp2.
:dd.The print server has no default printer. Choose one&colon. set the
environment variable PRINTER to the name of a printer before you start
QUILPOST, or have the administrator set a default printer (:hp1.lpadmin -d
NAME:ehp1.). :hp1.lpstat -p:ehp1. lists the printers.
:dt.:hp2.First profile read error 0x4002:ehp2.
:dd.The print server does not answer. Check that CUPS is running on this
computer (or on the server named by CUPS_SERVER), and that CUPS_SERVER,
when set, names the right server.
:dt.:hp2.First profile read error 0x1301:ehp2.
:dd.The printer list named by PM_PROFILE names no default printer (its
[PM_SPOOLER] part has no PRINTER line).
:dt.:hp2.Error on second profile read:ehp2.
:dd.A default printer is named, but the print server does not know it&colon.
the name in PRINTER or LPDEST is misspelt, or the printer has been removed.
Check the name with :hp1.lpstat -p:ehp1.&period. This also comes when the
print server stopped answering just then, or when a printer in the
PM_PROFILE list is described without its queue.
:dt.:hp2.Printer Error:ehp2.
:dd.The print has stopped. A second line says why&colon. the print server
does not answer (it is not running, or it did not answer in time or answered
something that is not an answer), there is no such printer, no default
printer is chosen, or the printer could not be asked what it is. It follows
the messages above, or comes alone when the print server could not say what
kind of printer the default printer is; QUILPOST then sends nothing, since
an envelope for the wrong kind of printer would be wasted.
:edl.
:p.See :link reftype=hd res=20010.Which printer QUILPOST prints on:elink.&period.

:h2 res=20022.Messages about the template
:i2 refid=messages.about the template
:i2 refid=template.messages
:i1.Error on File Open
:i1.Error on File Inquiry
:i1.Unable to allocate memory
:i1.Unable to read file
:i1.Could not find 6 address markers
:p.These come in boxes titled :hp2.ERROR:ehp2. when you print and the
template file of the selected envelope type cannot be used. Nothing is
printed.
:dl tsize=3 break=all.
:dt.:hp2.Error on File Open:ehp2.
:dd.The template file cannot be opened&colon. it has been moved, renamed or
deleted, it is on a disk or network share that is not there now, you may
not read it, or something else (a folder, a device) has taken its name. Put the file back where it was, or delete the envelope type
(File, Change setup, Delete envelope type) and add it again with the file's
new place. To see which file an envelope type uses, scroll the list of the
Delete Envelope Type dialog sideways.
:dt.:hp2.Error on File Inquiry:ehp2.
:dd.The size of the template file cannot be found out. This is rare; it
points to a fault of the disk or the network share. Try again, or copy the
file to another place and add it again.
:dt.:hp2.Unable to allocate memory:ehp2.
:dd.There is not enough memory for the template. Close other programs and try
again; a template of ordinary size needs very little.
:dt.:hp2.Unable to read file:ehp2.
:dd.The template file could not be read whole&colon. a fault of the disk or
the network, or the file changed while it was read. Try again.
:dt.:hp2.Could not find 6 address markers:ehp2.
:dd.The template holds fewer than six address markers (aaa). The file is not
a QUILPOST template, or it was made wrongly&colon. for example, the program
that made it changed the aaa lines, or left out empty ones. See
:link reftype=hd res=20002.Making a template of your own:elink.&period.
:edl.

:h2 res=20023.Messages about the print job
:i2 refid=messages.about the print job
:i2 refid=printer.job refused
:i1.Spooler Error Code
:i1.Error starting print job
:i1.Error writing to spool file
:i1.QUILPOST PRINT (job name)
:p.These come in boxes titled :hp2.ERROR:ehp2. when the printer was found
and the template was ready, but the print server did not take the job.
:dl tsize=3 break=all.
:dt.:hp2.Spooler Error Code 0x4003:ehp2.
:dd.The printer's queue does not exist (any more). It may have been removed
since QUILPOST asked which printer is the default. Check with :hp1.lpstat
-p:ehp1.&period.
:dt.:hp2.Spooler Error Code 0x4002:ehp2.
:dd.The print server does not answer. Check that CUPS is running, and the
CUPS_SERVER setting.
:dt.:hp2.Error starting print job:ehp2.
:dd.The print server refused the job&colon. the printer is stopped or does
not accept jobs, or you may not print on it. :hp1.lpstat -p:ehp1. shows the
printer's state; the administrator can start it (:hp1.cupsenable
NAME:ehp1.) and let it accept jobs (:hp1.cupsaccept NAME:ehp1.).
:dt.:hp2.Error writing to spool file:ehp2.
:dd.The print server did not take the data, or did not finish the job. The
job is cancelled and nothing is printed. Try again; if it keeps happening,
look at the print server (for example, a full disk on the server).
:edl.
:p.Any other number after "Spooler Error Code" points to a fault in QUILPOST
or the print server. Try again, and report the number if it stays.

:h2 res=21200.The printer takes no PCL
:i2 refid=messages.The printer takes no PCL
:i2 refid=printer.takes no PCL
:i1.PCL template
:p.The template of the selected envelope type is written in PCL, the
language of many laser printers, but the default printer does not take PCL&colon.
it is a driverless printer that takes PDF or raster pictures only, and the
printer itself says it has no PCL. Nothing was sent, so no envelope is
wasted.
:p.What to do&colon.
:ul.
:li.Choose an envelope type whose template is PostScript; the print server
converts PostScript for any printer.
:li.Or make a PostScript template for this envelope with
:hp1.quilpost-template new --language postscript --size SIZE -o FILE:ehp1.
and add it as an envelope type (File, Change setup, Add envelope type).
:li.Or choose a printer that takes PCL as your default printer.
:eul.

:h2 res=21201.The printer did not print the envelope
:i2 refid=messages.The printer did not print the envelope
:i2 refid=printer.job failed
:i1.job aborted
:i1.job cancelled
:i1.job stopped
:p.The print server took the job, but then it was not printed&colon. the
printer refused the document, the job was stopped, cancelled or aborted.
The second line is the print server's own reason, for example "Unable to
add document to print job." (the printer could not read what it was sent) or
"Filter failed" (the print server could not convert it).
:p.The after-printing option (Auto-Minimize or Auto-Close) was not applied,
so you can put the cause right and press :hp2.Print:ehp2. again.
:hp1.lpstat -l -p:ehp1. shows the printer's state, and the print server's
web pages or log say more. A template in a language the printer does not
speak is a common cause&colon. see :link reftype=hd res=20010.Which printer
QUILPOST prints on:elink.&period.

:h2 res=20024.Help Not Available, Help Terminated Due to Error
:i2 refid=messages.about help
:i2 refid=helpmenu.help does not work
:i1.Help Not Available
:i1.Help Terminated Due to Error
:i1.Quilpost.Hlp (help library)
:p.These come in boxes titled :hp2.Help Creation Error:ehp2. at the start,
or :hp2.Help Error:ehp2. while QUILPOST runs. QUILPOST then goes on without
help&colon. the Help menu, F1 and the Help buttons do nothing until the next
start. Printing is not affected.
:dl tsize=3 break=all.
:dt.:hp2.Help Not Available:ehp2.
:dd.The help could not be started at all.
:dt.:hp2.Help Terminated Due to Error (at the start):ehp2.
:dd.The help library, the file Quilpost.Hlp, could not be found or read, or
is damaged. QUILPOST looks for it in the folders of the HELP environment
variable (separated by colons or semicolons), in the program's own folder,
in ../share/quilpost beside the program, and in the quilpost folder of each
of the folders of XDG_DATA_DIRS (by default /usr/local/share and
/usr/share). Installing QUILPOST again puts it back.
:dt.:hp2.Help Terminated Due to Error (while running):ehp2.
:dd.The help ran out of memory. Close other programs, and restart QUILPOST to
have help again.
:edl.

.* ------------------------------------------------------------------
:h1 res=20030.The settings file QUILPOST.INI
:i1 id=settings.settings
:i2 refid=settings.QUILPOST.INI
:i1.QUILPOST.INI
:i1.INI file
:i1.configuration
:i1.options, where they are kept
:i1.window position
:i1.working folder
:p.QUILPOST keeps its settings in one file, :hp2.QUILPOST.INI:ehp2., in the
folder it is started in (its working folder). Started in another folder,
it finds no settings there, and asks whether to create them. So always start
it in the same folder, or keep a QUILPOST.INI in each folder you start it in,
for example one for the office and one for home.
:p.The file holds&colon.
:ul compact.
:li.the window's place on the screen;
:li.which after-printing option is on;
:li.the reminder line;
:li.the envelope types, the default first.
:eul.
:p.The address is never kept.
:p.When the file is written&colon.
:ul.
:li.when you answer :hp2.Yes:ehp2. to "Save changes now?", after adding,
deleting or setting the default envelope type;
:li.when you choose :hp2.File:ehp2., :hp2.Save changes:ehp2.;
:li.when you answer :hp2.Yes:ehp2. to "QUILPOST.INI not found. Create one
now?" at the start;
:li.each time QUILPOST ends. Then the window's place and the reminder are
always written. Changed envelope types and after-printing options that have
not been saved are written only when you answer :hp2.Yes:ehp2. to "Would you
like to save the latest changes to QUILPOST settings?"; :hp2.No:ehp2. puts
the file's settings back first.
:eul.
:p.A save never leaves the file half written&colon. a crash or a power
loss leaves either the old settings or the new ones. When a save fails, for
example on a full disk, QUILPOST says so with
:link reftype=hd res=10179."QUILPOST settings could not be saved to
QUILPOST.INI.":elink.
:p.Some files QUILPOST reads but never writes, without a word&colon.
:ul.
:li.a QUILPOST.INI that is read-only. To keep a set of settings fixed, make
the file read-only; changes then last only until QUILPOST ends;
:li.a QUILPOST.INI that QUILPOST cannot read whole (you may not read it, or
it is far larger than any settings file). QUILPOST then starts with its
starting settings, and does not ask to create a new file;
:li.a QUILPOST.INI with a line QUILPOST cannot keep whole, such as an
envelope type longer than 321 characters (possible only by editing the file
by hand). It is loaded, but not written over, so nothing of it is cut.
:eul.
:p.The file is plain text, and you may edit it while QUILPOST is not running&colon.
:ul.
:li.Line 1 holds the window's position (two numbers) and then "AI"
(Auto-Minimize on), "AC" (Auto-Close on) or "--" (neither).
:li.Line 2 is the reminder.
:li.Each further line is one envelope type&colon. the name, filled with
blanks to 60 characters, then ">>", then the template file's path. The first
of these lines is the default.
:eul.
:p.To start afresh, delete QUILPOST.INI (or rename it) while QUILPOST is not
running.

.* ------------------------------------------------------------------
:h1 res=20040.Taking the address from the clipboard
:i1 id=clipboard.clipboard
:i2 refid=clipboard.taking the address
:i1.paste
:i1.copying an address
:i1.importing an address
:p.:link reftype=hd res=10024.Get Clipboard Text:elink. (Alt+G) takes the
text on the clipboard and spreads it over the six address lines, one line of
text to each.
:p.How the lines are taken&colon.
:ul.
:li.All six address lines are emptied first.
:li.The first line of the text goes into address line 1, the next into line
2, and so on. Lines after the sixth are left out.
:li.A line longer than 50 characters is cut after its 50th character.
:li.A line break may be any of the usual ones (from Linux, Windows or older
Macs).
:li.An empty line in the text normally gives an empty address line. But
where lines end with a plain line feed (the Linux custom), two line breaks
in a row count as one, so the empty line is lost.
:li.Text that ends with a line break, or without one, gives the same result.
:li.Blanks at the start or end of a line are kept, and a tab becomes a
blank.
:li.A text that holds a NUL character, or is longer than 64 MiB, is taken up
to there, and a message says so.
:eul.
:p.So copy just the address, without an empty line in front of it, and look
over the six lines before you print.
:p.To start QUILPOST, take the clipboard's address and print it at once,
start it with /C; see :link reftype=hd res=20060.Starting QUILPOST:elink.&period.
:p.To paste into one line only, click in the line and press Ctrl+V (or
Shift+Insert); only the first line of the text is pasted.
:p.Characters that cannot be printed are left out or replaced; see
:link reftype=hd res=20050.Characters and the code page:elink.&period.

.* ------------------------------------------------------------------
:h1 res=20050.Characters and the code page
:i1 id=codepage.code page
:i2 refid=codepage.850
:i1.characters that cannot be printed
:i1.accents, umlauts
:i1.euro sign
:i1.PM_CODEPAGE (environment variable)
:p.QUILPOST keeps and prints text in a :hp2.code page:ehp2.&colon. a set of
256 characters, one byte each. Code page 850 holds the letters of most
western European languages&colon. ä, é, ñ, ø, ß, ü and their capitals, and
more. Code page 852 holds those of Polish, Czech, Slovak, Hungarian,
Slovene, Croatian and Romanian (ą, č, ő, ł, ř, ż), and code page 866 those
of Russian and, but for і and ґ, Ukrainian.
:p.The code page belongs to the folder of QUILPOST.INI, which is written in
it. A new folder takes 852 when the system speaks one of those Central
European languages, 866 when it speaks Russian, Ukrainian, Bulgarian or
Serbian, and 850 otherwise; a folder in another code page than 850 keeps
its number in QUILPOST.CP beside QUILPOST.INI. The environment variable
PM_CODEPAGE names another for one run (858, for example, is 850 with the
euro sign in place of the dotless i; 1250 and 1251 are the Windows code
pages of Central Europe and of Cyrillic).
:p.A character that the code page lacks, typed or taken from the clipboard,
is replaced by a near equivalent where there is one, or else left out&colon.
:ul compact.
:li.the euro sign becomes EUR (in code page 850);
:li.typographic quotes become plain ones, and a long dash becomes --;
:li.a letter such as Ł becomes L;
:li.Cyrillic letters are spelt in Latin ones where the code page lacks them
(Москва becomes Moskva);
:li.Chinese or Greek letters are left out.
:eul.
:p.Check the address lines before you print&colon. what you see there is
what is sent.
:p.The printer receives each character as its byte in the code page, and the
template decides how that byte is printed. The sample templates print every
character of code page 850 (the PostScript samples re-encode their font, the
PCL samples select the PC-850 symbol set). A template of your own must do
the same, or accented letters come out wrong; in another code page, the
template must use that one. quilpost-template makes templates for the
code page QUILPOST uses in its folder, and for 852, 1250, 866 and 1251 puts
a font with those letters into PostScript templates. See
:link reftype=hd res=20002.Making a template of your own:elink.&period.

.* ------------------------------------------------------------------
:h1 res=20060.Starting QUILPOST
:i1 id=start.starting QUILPOST
:i1./C (start-up option)
:i1./L (start-up option)
:i1.command line
:i1.printing from the clipboard at the start
:p.Start QUILPOST from your desktop's menu, or in a terminal with
:hp1.quilpost:ehp1.&period. It uses the folder it is started in for its
settings file, so start it from the same folder each time (a desktop entry
can set that folder). See :link reftype=hd res=20030.The settings file
QUILPOST.INI:elink.&period.
:p.:hp2.Printing the clipboard's address at once&colon.:ehp2. start QUILPOST
with /C, for example :hp1.quilpost /C:ehp1.&period. After loading its
settings it takes the address from the clipboard, as :hp2.Get Clipboard
Text:ehp2. does, and prints it on the default envelope type. With
:hp2.Auto-Close after printing.:ehp2. ticked, it then ends by itself, so a
keyboard shortcut of your desktop that runs :hp1.quilpost /C:ehp1. prints
the copied address in one step.
:ul.
:li./C must be in the first argument, with a capital C.
:li.When the clipboard holds no text, the message "Clipboard does not
contain a valid format." comes, and the envelope is printed with empty
address lines. Press :hp2.OK:ehp2. quickly and close QUILPOST if you do not
want that.
:li./C does nothing on the start at which QUILPOST.INI is created.
:eul.
:p.:hp2.Printing an address list at once&colon.:ehp2. :hp1.quilpost /L
FILE:ehp1. prints an envelope for every address of FILE (CSV, vCard or text,
as with :link reftype=hd res=21607.Print address list:elink.) on the default
envelope type, then follows the after-printing option. When the file cannot
be read or holds no address, a message says so and nothing is printed; when
some envelopes fail, a message says how many, and QUILPOST stays open.
:p.Environment variables that QUILPOST uses&colon.
:dl tsize=3 break=all.
:dt.:hp2.PRINTER, LPDEST, CUPS_SERVER:ehp2.
:dd.The printer and print server; see :link reftype=hd res=20010.Which
printer QUILPOST prints on:elink.&period.
:dt.:hp2.PM_CODEPAGE:ehp2.
:dd.The code page; see :link reftype=hd res=20050.Characters and the code
page:elink.&period.
:dt.:hp2.HELP:ehp2.
:dd.Folders in which to look for the help library Quilpost.Hlp.
:edl.

:euserdoc.
