// Address lists: CSV, vCard and text files read into six-line addresses in
// code page 850, with the marks the list shows.
#include "address/addrlist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "shell/codepage.h"

namespace {

using addrlist::Entry;
using addrlist::Format;
using addrlist::List;
using Lines = std::vector<std::string>;

// The program's own conversion; its marks must agree with the code page's.
std::string ToCp(const std::string& utf8, bool* lossy) {
    // ToCp is the converter that Read and the Load tests hand over, so each text converted through
    // it is compared with the code page's own result, whatever the test is about. The checks are
    // EXPECT and not ASSERT because a fatal assertion returns without a value, which a function
    // returning a string cannot do.
    bool cpLossy = false;
    std::string bytes = addrlist::ToProcessCodePage(utf8, lossy);
    EXPECT_EQ(bytes, pm::cp::FromUtf8(utf8, &cpLossy));
    EXPECT_EQ(*lossy, cpLossy) << utf8;
    return bytes;
}

// Parses bytes in memory, so no file has to exist: the name matters only as a hint for choosing
// the reader. Errors come back in List::error, which the caller has to look at.
List Read(const std::string& bytes, const std::string& name) {
    return addrlist::Parse(bytes, name, ToCp);
}

// An entry's lines back in UTF-8, without the empty ones at the end.
Lines Utf8Lines(const Entry& e) {
    Lines lines;
    for (const std::string& l : e.lines) lines.push_back(pm::cp::ToUtf8(l));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// One input file and the addresses expected from it, in file order.
struct Case {
    const char* what;
    const char* file;  // the name decides the reader where the text does not
    // A std::string can carry NUL bytes, which the UTF-16 cases need. Such a literal must be
    // passed with its length, or it ends at the first NUL.
    std::string bytes;
    std::vector<Lines> addresses;
    // Runs parallel to addresses: leave it out, or give one value for each address. Check indexes
    // it without a bounds test, so a shorter list would be read past its end.
    std::vector<unsigned> flags = {};  // per address; none given: all 0
};

// A failed ASSERT leaves only this function, not the test that called it, so the loops over the
// cases go on to the next one. The trace names the case in the failure message.
void Check(const Case& c) {
    SCOPED_TRACE(c.what);
    List list = Read(c.bytes, c.file);
    ASSERT_EQ(list.error, "");
    // Has to be fatal: the loop below indexes both vectors with the same k.
    ASSERT_EQ(list.entries.size(), c.addresses.size());
    for (size_t k = 0; k < c.addresses.size(); k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Utf8Lines(list.entries[k]), c.addresses[k]);
        EXPECT_EQ(list.entries[k].flags, c.flags.empty() ? 0u : c.flags[k]);
    }
}

TEST(AddressListCsv, Rfc4180Examples) {
    const Case cases[] = {
        {"plain rows, no header: the columns are the lines",
         "list.csv",
         "aaa,bbb,ccc\r\nzzz,yyy,xxx\r\n",
         {{"aaa", "bbb", "ccc"}, {"zzz", "yyy", "xxx"}}},
        {"the last row needs no line break",
         "list.csv",
         "aaa,bbb,ccc\r\nzzz,yyy,xxx",
         {{"aaa", "bbb", "ccc"}, {"zzz", "yyy", "xxx"}}},
        {"a quoted field holds a line break, which reads as a comma",
         "list.csv",
         "\"aaa\",\"b\r\nbb\",\"ccc\"\r\nzzz,yyy,xxx\r\n",
         {{"aaa", "b, bb", "ccc"}, {"zzz", "yyy", "xxx"}}},
        {"a doubled quote is one quote",
         "list.csv",
         "\"aaa\",\"b\"\"bb\",\"ccc\"\r\n",
         {{"aaa", "b\"bb", "ccc"}}},
        {"a header of unknown names is a row",
         "list.csv",
         "field_name,field_name,field_name\r\naaa,bbb,ccc\r\n",
         {{"field_name", "field_name", "field_name"}, {"aaa", "bbb", "ccc"}}},
        {"empty columns in the middle stay lines, empty rows go",
         "list.csv",
         "Ann,,Main St 1\n,,\n\nBob,Ltd,High St 2\n",
         {{"Ann", "", "Main St 1"}, {"Bob", "Ltd", "High St 2"}}},
        {"more than six columns: the first six, marked",
         "list.csv",
         "1,2,3,4,5,6,7,8\n",
         {{"1", "2", "3", "4", "5", "6"}},
         {addrlist::kExtraLines}},
    };
    for (const Case& c : cases) Check(c);
}

TEST(AddressListCsv, SeparatorComesFromTheFile) {
    // In the first case both rows hold two semicolons and one comma, so a comma that occurs evenly
    // must still lose. In the last case each row has one semicolon inside quotes and one comma
    // outside: counted without regard to quotes, the two would tie.
    const Case cases[] = {
        {"semicolons, with commas inside the fields",
         "list.csv",
         "Ann Lee;Flat 2, Rose Court;Leeds\nBob Ray;1, High St;York\n",
         {{"Ann Lee", "Flat 2, Rose Court", "Leeds"}, {"Bob Ray", "1, High St", "York"}}},
        {"TABs, with blanks and commas inside",
         "list.tsv",
         "Ann Lee\tFlat 2, Rose Court\tLeeds\nBob Ray\t1 High St\tYork\n",
         {{"Ann Lee", "Flat 2, Rose Court", "Leeds"}, {"Bob Ray", "1 High St", "York"}}},
        {"a quoted separator does not count",
         "list.csv",
         "\"a;b\",c\n\"d;e\",f\n",
         {{"a;b", "c"}, {"d;e", "f"}}},
    };
    for (const Case& c : cases) Check(c);
    EXPECT_EQ(addrlist::DetectSeparator("a;b;c\nd;e;f\n"), ';');
    // Commas lead in total, three against two TABs, but they split the rows unevenly (one, then
    // two), while there is one TAB in each row. The even count wins.
    EXPECT_EQ(addrlist::DetectSeparator("a,b\tc\nd,e\tf,g\n"), '\t');
}

// Headers as address books export them.
TEST(AddressListCsv, AddressBookHeaders) {
    // Jane has a display name and a home address. Max has neither: his name is joined from the
    // first and last name, the address comes from the work columns, and the organization goes in
    // under the name. His job title is not printed. The header ends in a comma, so its last column
    // has no name.
    const std::string thunderbird =
        "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,Work "
        "Phone,Home "
        "Phone,Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,Home City,Home State,Home "
        "ZipCode,Home Country,Work Address,Work Address 2,Work City,Work State,Work ZipCode,Work Country,Job "
        "Title,Department,Organization,Web Page 1,Web Page 2,Birth Year,Birth Month,Birth Day,Custom "
        "1,Custom "
        "2,Custom 3,Custom 4,Notes,\r\n"
        "Jane,Doe,Jane Doe,,jane@example.com,,,,,,,,12 Elm Street,Apt "
        "3,Springfield,IL,62704,USA,,,,,,,,,,,,,,,,,,,"
        ",\r\n"
        "Max,Muster,,,,,,,,,,,,,,,,,Hauptstr. 1,,Berlin,,10115,Germany,Boss,,Muster GmbH,,,,,,,,,,,\r\n";
    // Tom's row has only the formatted label. Its line breaks split it into address lines here,
    // unlike a line break in a plain column, which becomes a comma. "Acme Ltd" stands both in the
    // label and in the organization column but must appear once.
    const std::string google =
        "Name,Given Name,Additional Name,Family Name,Name Prefix,Name Suffix,Nickname,E-mail 1 - Type,E-mail "
        "1 - "
        "Value,Address 1 - Type,Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - PO "
        "Box,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,Address 1 - Extended "
        "Address,Organization 1 - Type,Organization 1 - Name,Organization 1 - Title\n"
        "Anna Rossi,Anna,,Rossi,,,,* Home,anna@example.it,Home,,Via Roma 10,Roma,,RM,00184,Italy,,,,\n"
        ",Tom,,Smith,Dr.,,,,,Work,\"Acme Ltd\n1 King's Road\nLONDON\nSW3 4NX\",,,,,,,,,Acme Ltd,Manager\n";
    // FULL NAME is there but empty, so the name has to fall back to FIRST NAME and LAST NAME; a
    // reader that stopped at the first matching column would lose it.
    const std::string evolution =
        "\"FIRST NAME\",\"LAST NAME\",\"FULL NAME\",\"ORGANIZATION\",\"HOME ADDRESS\",\"HOME ADDRESS 2\","
        "\"HOME CITY\",\"HOME STATE\",\"HOME ZIP\",\"HOME COUNTRY\"\n"
        "\"Émile\",\"Zola\",\"\",\"\",\"21 rue de Bruxelles\",\"\",\"Paris\",\"\",\"75009\",\"France\"\n";
    const Case cases[] = {
        {"Thunderbird: home address, and a work address with its company",
         "contacts.csv",
         thunderbird,
         {{"Jane Doe", "12 Elm Street", "Apt 3", "Springfield, IL 62704", "USA"},
          {"Max Muster", "Muster GmbH", "Hauptstr. 1", "10115 Berlin", "Germany"}}},
        {"Google Contacts: the parts, and a formatted label where there are none",
         "contacts.csv",
         google,
         {{"Anna Rossi", "Via Roma 10", "00184 Roma RM", "Italy"},
          {"Dr. Tom Smith", "Acme Ltd", "1 King's Road", "LONDON", "SW3 4NX"}}},
        {"Evolution: upper case names in quotes",
         "contacts.csv",
         evolution,
         {{"Émile Zola", "21 rue de Bruxelles", "75009 Paris", "France"}}},
    };
    for (const Case& c : cases) Check(c);
}

TEST(AddressListCsv, CountryOrders) {
    // Shared by all cases, so only the country and state values change how city, state and
    // postcode are joined. The country is printed as the file writes it: "DE" selects the German
    // order and stays "DE".
    const std::string header = "Name,Street,City,State,ZIP,Country\n";
    const Case cases[] = {
        {"United States",
         "a.csv",
         header + "A,1 Main St,Boston,MA,02101,United States\n",
         {{"A", "1 Main St", "Boston, MA 02101", "United States"}}},
        {"Canada by its code",
         "a.csv",
         header + "A,1 Rue X,Montréal,QC,H2X 1Y4,CA\n",
         {{"A", "1 Rue X", "Montréal, QC H2X 1Y4", "CA"}}},
        {"United Kingdom: town and postcode on lines of their own",
         "a.csv",
         header + "A,10 Downing St,LONDON,,SW1A 2AA,United Kingdom\n",
         {{"A", "10 Downing St", "LONDON", "SW1A 2AA", "United Kingdom"}}},
        {"Germany: postcode before the city",
         "a.csv",
         header + "A,Lindenweg 5,Müllheim,,79379,DE\n",
         {{"A", "Lindenweg 5", "79379 Müllheim", "DE"}}},
        {"no country, a state: the American order",
         "a.csv",
         header + "A,1 Main St,Boston,MA,02101,\n",
         {{"A", "1 Main St", "Boston, MA 02101"}}},
        {"no country, no state: postcode first",
         "a.csv",
         header + "A,Ringstr. 2,Wien,,1010,\n",
         {{"A", "Ringstr. 2", "1010 Wien"}}},
    };
    for (const Case& c : cases) Check(c);
}

TEST(AddressListCsv, NameWithoutAddressIsMarked) {
    // The header has no street column at all, and Bob's city alone is enough to count as an
    // address. Ann's city is empty, so only her entry gets the mark.
    Check({"a row with a name and no street or city",
           "a.csv",
           "First Name,Last Name,City\nAnn,Lee,\nBob,Ray,York\n",
           {{"Ann Lee"}, {"Bob Ray", "York"}},
           {addrlist::kNoAddress, 0}});
}

TEST(AddressListCsv, BadInput) {
    // The open quote swallows Bob's row up to the end of the file. The message names the line
    // where the quote began, which is where the user has to look, not the end where the reader
    // notices it.
    List open = Read("Name,Street\nAnn,\"1 Main St\nBob,2 High St\n", "a.csv");
    EXPECT_EQ(open.error, "A quoted field that starts on line 2 is never closed.");
    EXPECT_TRUE(open.entries.empty());
    EXPECT_EQ(Read("Name,Street\nAnn,1 Main St\nBob O\"Brien,2 High St\n", "a.csv").error,
              "Line 3 has a quote where none may stand.");

    // 10,000 columns: the first six lines, the rest marked.
    std::string wide;
    // The parentheses are needed: without them + binds first, to the empty string and the number,
    // and the conditional would then choose between that and a bare comma.
    for (int k = 0; k < 10000; k++) wide += (k ? "," : "") + std::to_string(k);
    List many = Read(wide + "\n" + wide + "\n", "wide.csv");
    ASSERT_EQ(many.error, "");
    ASSERT_EQ(many.entries.size(), 2u);
    // Looks at the second row, which also shows that the columns dropped from the first do not run
    // over into the next entry.
    EXPECT_EQ(Utf8Lines(many.entries[1]), (Lines{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(many.entries[1].flags, addrlist::kExtraLines);
}

TEST(AddressListVCard, Rfc6350Examples) {
    // The ADR value is folded: the line break and the one blank after it are removed before the
    // fields are split, giving "Quebec". Its fields are post box, extended address, street, city,
    // region, postcode and country; the street is printed before the extended address. Of ORG only
    // the first part, "Viagenie", is used.
    const std::string simon =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Simon Perreault\r\nN:Perreault;Simon;;;ing. jr,M.Sc.\r\n"
        "BDAY:--0203\r\nGENDER:M\r\nLANG;PREF=1:fr\r\nORG:Viagenie;Research\r\n"
        "ADR;TYPE=work:;Suite D2-630;2875 Laurier;\r\n Quebec;QC;G1V 2M2;Canada\r\n"
        "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-418-656-9254;ext=102\r\n"
        "EMAIL;TYPE=work:simon.perreault@viagenie.ca\r\nEND:VCARD\r\n";
    // The first colon of the ADR line is inside the quoted GEO value, so the property value starts
    // only at the first colon outside quotes. The LABEL text, with its "Mail Drop" line, is not
    // used: the lines are built from the structured fields.
    const std::string label =
        "BEGIN:VCARD\nVERSION:4.0\nFN:Mr. John Q. Public\\, Esq.\n"
        "ADR;GEO=\"geo:12.3457,78.910\";LABEL=\"Mr. John Q. Public, Esq.\\nMail Drop: TNE QB\\n123 Main "
        "Street\\nAny Town, CA  91921-1234\\nU.S.A.\":;;123 Main Street;Any "
        "Town;CA;91921-1234;U.S.A.\nEND:VCARD\n";
    const std::string frank =  // vCard 3.0, with a folded NOTE and a list value
        "BEGIN:vCard\nVERSION:3.0\nFN:Frank Dawson\nORG:Lotus Development Corporation\n"
        "ADR;TYPE=WORK,POSTAL,PARCEL:;;6544 Battleford Drive;Raleigh;NC;27613-3502;U.S.A.\n"
        "NOTE:This is a long descrip\n tion that exists o\n n a long line.\nEND:vCard\n";
    // The last case has a .txt name, yet it is read as a vCard because its text begins with
    // BEGIN:vCard.
    const Case cases[] = {
        {"structured name, organisation and a folded work address",
         "simon.vcf",
         simon,
         {{"Simon Perreault", "Viagenie", "2875 Laurier", "Suite D2-630", "Quebec, QC G1V 2M2", "Canada"}}},
        {"quoted parameters that hold ':' and ';', and an escaped comma",
         "john.vcf",
         label,
         {{"Mr. John Q. Public, Esq.", "123 Main Street", "Any Town, CA 91921-1234", "U.S.A."}}},
        {"version 3.0 in mixed case",
         "frank.txt",
         frank,
         {{"Frank Dawson", "Lotus Development Corporation", "6544 Battleford Drive", "Raleigh, NC 27613-3502",
           "U.S.A."}}},
    };
    for (const Case& c : cases) Check(c);
}

TEST(AddressListVCard, Version21) {
    // The first card has no FN, so the name is built from N, given name first. "=FC" is one
    // Latin-1 byte, while "=C3=A9" is two bytes of one UTF-8 character, so decoding must give
    // bytes first and apply the charset afterwards. The "=" at the line end joins "5" to the ";"
    // that follows. The second card writes QUOTED-PRINTABLE without "ENCODING=".
    const std::string qp =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
        "ADR;HOME;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=DFe "
        "5=\r\n;M=FCnchen;;80331;Deutschland\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;QUOTED-PRINTABLE;CHARSET=UTF-8:Ren=C3=A9e Dupont\r\n"
        "ADR;WORK:;;1 Rue A;Lyon;;69001;France\r\n"
        "AGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:The Agent\r\nADR:;;9 Spy "
        "St;Lyon;;69002;France\r\nEND:VCARD\r\n"
        "END:VCARD\r\n";
    // Two addresses and not three: the card inside AGENT is skipped, and its END:VCARD must not
    // close the card around it.
    Check({"quoted-printable in two charsets, a soft line break, an AGENT card inside",
           "old.vcf",
           qp,
           {{"Jürgen Müller", "Hauptstraße 5", "80331 München", "Deutschland"},
            {"Renée Dupont", "1 Rue A", "69001 Lyon", "France"}}});
}

TEST(AddressListVCard, ChoosesTheAddress) {
    // The lines passed in must each end in a line break, since END:VCARD is appended directly. The
    // card says version 3.0 even where a case uses PREF=1, so that parameter is honoured
    // regardless of the version.
    auto card = [](const std::string& adrs) {
        return "BEGIN:VCARD\nVERSION:3.0\nFN:A\n" + adrs + "END:VCARD\n";
    };
    // In the first four cases the expected address stands second, so simply taking the first would
    // fail. The order is preferred, postal, home, work; only a tie falls back to the first in the
    // card.
    const Case cases[] = {
        {"home before work",
         "a.vcf",
         card("ADR;TYPE=work:;;Work St;W;;1;\nADR;TYPE=home:;;Home St;H;;2;\n"),
         {{"A", "Home St", "2 H"}}},
        {"postal before home",
         "a.vcf",
         card("ADR;TYPE=home:;;Home St;H;;2;\nADR;TYPE=postal:;;PO St;P;;3;\n"),
         {{"A", "PO St", "3 P"}}},
        {"preferred before all (PREF=1 of 4.0)",
         "a.vcf",
         card("ADR;TYPE=home,postal:;;Home St;H;;2;\nADR;TYPE=work;PREF=1:;;Work St;W;;1;\n"),
         {{"A", "Work St", "1 W"}}},
        {"preferred as a 3.0 type",
         "a.vcf",
         card("ADR;TYPE=home:;;Home St;H;;2;\nADR;TYPE=work,pref:;;Work St;W;;1;\n"),
         {{"A", "Work St", "1 W"}}},
        {"none marked: the first",
         "a.vcf",
         card("ADR:;;One St;O;;1;\nADR:;;Two St;T;;2;\n"),
         {{"A", "One St", "1 O"}}},
        {"escaped separators stay in the street",
         "a.vcf",
         card("ADR:;;Smith\\; Jones\\, Ltd;Town;;9;\n"),
         {{"A", "Smith; Jones, Ltd", "9 Town"}}},
        {"no ADR: the name alone, marked",
         "a.vcf",
         card("ORG:Acme\n"),
         {{"A", "Acme"}},
         {addrlist::kNoAddress}},
    };
    for (const Case& c : cases) Check(c);
    // The .vcf name selects the vCard reader although the text has no BEGIN line, so this is an
    // error and not a one-line text address.
    EXPECT_EQ(Read("FN:nobody\n", "a.vcf").error, "The file holds no vCard.");
}

TEST(AddressListText, BlocksBetweenBlankLines) {
    // A .txt name settles the format. "notes" has no extension, so there the text itself must be
    // recognised as not being CSV.
    const Case cases[] = {
        {"LF and CR LF, a blank line of spaces, no final break",
         "a.txt",
         "Ann\nMain St 1\r\n   \r\nBob\r\nHigh St 2",
         {{"Ann", "Main St 1"}, {"Bob", "High St 2"}}},
        {"several blank lines are one gap", "a.txt", "\n\nA\n\n\n\nB\n\n", {{"A"}, {"B"}}},
        {"seven lines: six, marked",
         "a.txt",
         "1\n2\n3\n4\n5\n6\n7\n",
         {{"1", "2", "3", "4", "5", "6"}},
         {addrlist::kExtraLines}},
        {"lines that are not CSV rows",
         "notes",
         "Dr. Ann Lee\nFlat 2\n\nBob\n",
         {{"Dr. Ann Lee", "Flat 2"}, {"Bob"}}},
    };
    for (const Case& c : cases) Check(c);
}

TEST(AddressList, TextEncodings) {
    const std::string muller = "M\xc3\xbcller";
    // The lengths 16 and 10 count every byte, mark and NULs included. In the big-endian case D83D
    // DE00 is a surrogate pair for one character, so it must become one "?" and not two. In the
    // last case the byte FC cannot occur in UTF-8, which is what makes the reader fall back to
    // Latin-1.
    const Case cases[] = {
        {"UTF-8", "a.txt", muller + "\n", {{muller}}},
        {"UTF-8 with its mark", "a.txt", "\xef\xbb\xbf" + muller + "\n", {{muller}}},
        {"UTF-16 LE with its mark",
         "a.txt",
         std::string("\xff\xfeM\0\xfc\0l\0l\0e\0r\0\n\0", 16),
         {{muller}}},
        {"UTF-16 BE with its mark, a character beyond the BMP",
         "a.txt",
         std::string("\xfe\xff\0A\xd8\x3d\xde\x00\0\n", 10),
         {{"A?"}},
         {addrlist::kReplaced}},
        {"not UTF-8: Latin-1", "a.txt", "M\xfcller\n", {{muller}}},
    };
    for (const Case& c : cases) Check(c);
}

TEST(AddressList, LinesAsTheCodePageHasThem) {
    // The literal is split before the 5 because a hex escape takes in all hex digits that follow:
    // "\xac5" would be read as one escape.
    List list = Read(
        "Price \xe2\x82\xac"
        "5\n" +
            std::string(60, 'x') + "\n\nfine\n",
        "a.txt");
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].lines[0], "Price EUR5");          // the clipboard's stand-in
    EXPECT_EQ(list.entries[0].lines[1], std::string(60, 'x'));  // kept whole, marked
    EXPECT_EQ(list.entries[0].flags, addrlist::kReplaced | addrlist::kLongLine);
    // Marks belong to single entries; the first one's do not spread to its neighbour.
    EXPECT_EQ(list.entries[1].flags, 0u);

    // The control character disappears without leaving a gap, while the TAB becomes a blank so
    // that the words stay apart.
    List control = Read("Ann\x01 Lee\tand Partners\nMain Street 1\n", "a.txt");
    ASSERT_EQ(control.entries.size(), 1u);
    EXPECT_EQ(control.entries[0].lines[0], "Ann Lee and Partners");
    EXPECT_EQ(control.entries[0].flags, addrlist::kReplaced);
}

TEST(AddressList, FormatFromTextThenName) {
    // The text comes first and its case does not matter: a BEGIN:VCARD line overrides the .csv
    // name.
    EXPECT_EQ(addrlist::DetectFormat("begin:vcard\n", "x.csv"), Format::kVCard);
    EXPECT_EQ(addrlist::DetectFormat("a b c", "x.vcf"), Format::kVCard);
    // The extension is compared without regard to case, and it decides even though no line holds a
    // separator.
    EXPECT_EQ(addrlist::DetectFormat("Ann Lee\nMain St", "x.CSV"), Format::kCsv);
    EXPECT_EQ(addrlist::DetectFormat("a,b,c\nd,e,f\n", "x.txt"), Format::kText);
    // With no usable extension the rows must agree: here both have three fields. In the next check
    // the first line has one comma and the second none, so it is text.
    EXPECT_EQ(addrlist::DetectFormat("a,b,c\nd,e,f\n", "export"), Format::kCsv);
    EXPECT_EQ(addrlist::DetectFormat("Ann, Lee\nMain St 1\n", "export"), Format::kText);
}

TEST(AddressList, FilesThatHoldNoAddress) {
    // The byte strings with NULs are given their lengths, 10 and 8. Without them "Ann\0Lee" would
    // be cut to "Ann", a valid address, and nothing would be tested.
    struct Bad {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty", "", "The file holds no address."},
        {"blank lines only", "\n \r\n\t\n", "The file holds no address."},
        {"binary",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "The file is not a text file."},
        {"text with a NUL", std::string("Ann\0Lee\n", 8), "The file is not a text file."},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        // Each input is read under both names, since the text and CSV readers must give the same
        // message.
        EXPECT_EQ(Read(c.bytes, "a.txt").error, c.error);
        EXPECT_EQ(Read(c.bytes, "a.csv").error, c.error);
    }
}

TEST(AddressList, ALongerListKeepsItsFirstAddressesAndSaysSo) {
    for (const char* name : {"a.txt", "a.csv"}) {
        SCOPED_TRACE(name);
        std::string text;
        // Runs to kMaxEntries inclusive, so it writes exactly one address too many: A0 up to
        // A(kMaxEntries). The last one kept is therefore A(kMaxEntries - 1). The blank lines
        // separate blocks for the text reader and are dropped as empty rows by the CSV reader, so
        // one text serves both.
        for (size_t k = 0; k <= addrlist::kMaxEntries; k++) text += "A" + std::to_string(k) + "\n\n";
        List list = Read(text, name);
        EXPECT_TRUE(list.truncated);
        ASSERT_EQ(list.entries.size(), addrlist::kMaxEntries);
        EXPECT_EQ(list.entries.back().lines[0], "A" + std::to_string(addrlist::kMaxEntries - 1));
        EXPECT_FALSE(Read("A\n\nB\n", name).truncated);
    }
}

// Gives each test a new directory of its own under /tmp and removes it with all its content
// afterwards.
class AddressListFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/addrlist-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string dir_;
};

TEST_F(AddressListFile, ReadsBoundedFromRegularFilesOnly) {
    std::string good = dir_ + "/list.csv";
    // The temporary stream is destroyed at the end of the statement, which writes out and closes
    // the file before Load opens it.
    std::ofstream(good) << "Name,City\nAnn,York\n";
    List list = addrlist::Load(good, ToCp);
    EXPECT_EQ(list.error, "");
    EXPECT_EQ(list.entries.size(), 1u);

    EXPECT_EQ(addrlist::Load(dir_ + "/missing.csv", ToCp).error,
              "The file cannot be read: No such file or directory.");
    EXPECT_EQ(addrlist::Load(dir_, ToCp).error, "This is not a regular file.");
    std::string fifo = dir_ + "/fifo";
    // Opening a FIFO for reading normally blocks until someone opens it for writing. Nothing does
    // so here, so a Load that waited would hang the whole test run instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(addrlist::Load(fifo, ToCp).error,
              "This is not a regular file.");  // and does not wait for a writer

    std::string big = dir_ + "/big.txt";  // 100 MB, sparse
    // truncate needs an existing file: the left side of the comma creates an empty one, and the
    // right side supplies the path. 100 << 20 is 104,857,600 bytes, well over the 32 MB limit, but
    // being sparse the file takes up almost no disk space.
    ASSERT_EQ(truncate((std::ofstream(big), big.c_str()), 100 << 20), 0);
    EXPECT_EQ(addrlist::Load(big, ToCp).error, "The file is larger than 32 MB.");
}

}  // namespace
