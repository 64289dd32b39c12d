// The resource services on missing resources, small rooms and bad blobs.
#include <cstring>

#include "ids.h"
#include "res/resformat.h"
#include "res_fixture.h"

namespace restest {
namespace {

using Loaders = ResTest;

TEST_F(Loaders, StringIntoSmallRoomsIsCutAndTerminated) {
    const char* full = "02:16416 Can not read file.";
    // A room counts the terminator, so at most room - 1 characters arrive. The text has 27
    // characters: a room of 9 yields the 8 of "02:16416", 27 loses only the final full stop, 28 is
    // the smallest that holds it all, and 256 still returns 27.
    for (LONG room : {1, 2, 9, 27, 28, 256}) {
        SCOPED_TRACE(room);
        char buf[300];
        // The fill makes stray writes visible. buf is 44 bytes longer than the largest room, so a
        // small overrun lands inside it and the last loop finds it.
        std::memset(buf, '#', sizeof buf);
        LONG expected = std::min<LONG>(room - 1, std::strlen(full));
        EXPECT_EQ(WinLoadString(hab, NULLHANDLE, IDS_CANNOTREADFILE, room, buf), expected);
        EXPECT_EQ(std::string(buf, expected), std::string(full, expected));
        EXPECT_EQ(buf[expected], '\0');
        for (LONG i = room; i < LONG(sizeof buf); ++i)
            ASSERT_EQ(buf[i], '#') << "written past the room at " << i;
    }
}

TEST_F(Loaders, MissingStringGivesAnEmptyText) {
    char buf[8] = "old";
    EXPECT_EQ(WinLoadString(hab, NULLHANDLE, 9999, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(WinGetLastError(hab), static_cast<ERRORID>(PMERR_RESOURCE_NOT_FOUND));
    // The first call emptied buf, so it is filled again. With a room of 0 there is no place even
    // for a terminator, and the old text has to survive.
    std::strcpy(buf, "old");
    EXPECT_EQ(WinLoadString(hab, NULLHANDLE, IDS_CANNOTREADFILE, 0, buf), 0);
    EXPECT_STREQ(buf, "old") << "a room of 0 is not touched";
    EXPECT_EQ(WinLoadString(hab, NULLHANDLE, IDS_CANNOTREADFILE, 10, nullptr), 0);
    EXPECT_EQ(WinLoadString(hab, 77, IDS_CANNOTREADFILE, sizeof buf, buf), 0)
        << "no other module has resources";
}

TEST_F(Loaders, MissingResourcesFailCleanly) {
    // Starts as a non-null value so that the null check below proves the failing call wrote to it.
    // cb starts at 5 for the same reason.
    PVOID p = reinterpret_cast<PVOID>(1);
    EXPECT_EQ(DosGetResource(NULLHANDLE, RT_DIALOG, 4321, &p), static_cast<APIRET>(ERROR_RESOURCE_NOT_FOUND));
    EXPECT_EQ(p, nullptr);
    ULONG cb = 5;
    EXPECT_EQ(DosQueryResourceSize(NULLHANDLE, RT_DIALOG, 4321, &cb),
              static_cast<APIRET>(ERROR_RESOURCE_NOT_FOUND));
    EXPECT_EQ(cb, 0u);
    // The low 16 bits of this type equal RT_DIALOG. Were the type cut to a USHORT on the way, the
    // lookup would find the main window's template instead of nothing.
    EXPECT_EQ(DosGetResource(NULLHANDLE, 0x10000 + RT_DIALOG, IDW_MAIN, &p),
              static_cast<APIRET>(ERROR_RESOURCE_NOT_FOUND));
    // Type and id are those of an existing resource here, so the error can come only from the
    // handle, and in the next call only from the null pointer.
    EXPECT_EQ(DosGetResource(5, RT_DIALOG, IDW_MAIN, &p), static_cast<APIRET>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(DosGetResource(NULLHANDLE, RT_DIALOG, IDW_MAIN, nullptr),
              static_cast<APIRET>(ERROR_INVALID_PARAMETER));

    // These loaders return a handle rather than an error code. Each is wrapped in a lambda without
    // captures, which converts to a plain function pointer, and hab is therefore passed in as an
    // argument.
    const struct {
        const char* what;
        bool (*load)(HAB);
    } loaders[] = {
        {"pointer", [](HAB) { return WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 4321) == NULLHANDLE; }},
        {"bitmap", [](HAB) { return GpiLoadBitmap(NULLHANDLE, NULLHANDLE, 4321, 0, 0) == NULLHANDLE; }},
        {"accelerators", [](HAB h) { return WinLoadAccelTable(h, NULLHANDLE, 4321) == NULLHANDLE; }},
        {"menu", [](HAB) { return WinLoadMenu(HWND_DESKTOP, NULLHANDLE, 4321) == NULLHANDLE; }},
    };
    for (const auto& l : loaders) {
        SCOPED_TRACE(l.what);
        EXPECT_TRUE(l.load(hab));
        EXPECT_EQ(WinGetLastError(hab), static_cast<ERRORID>(PMERR_RESOURCE_NOT_FOUND));
    }
}

TEST_F(Loaders, ResourcesAreHandedOutAndFreedInPlace) {
    PVOID a = nullptr, b = nullptr;
    ASSERT_EQ(DosGetResource(NULLHANDLE, RT_DIALOG, IDW_MAIN, &a), static_cast<APIRET>(NO_ERROR));
    ASSERT_EQ(DosGetResource(NULLHANDLE, RT_DIALOG, IDW_MAIN, &b), static_cast<APIRET>(NO_ERROR));
    // Equal addresses show that a second request gets the same bytes and not a fresh copy.
    EXPECT_EQ(a, b);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 4, 0u) << "templates are read through their structs";
    ULONG cb = 0;
    EXPECT_EQ(DosQueryResourceSize(NULLHANDLE, RT_DIALOG, IDW_MAIN, &cb), static_cast<APIRET>(NO_ERROR));
    EXPECT_EQ(cb, static_cast<const DLGTEMPLATE*>(a)->cbTemplate);
    EXPECT_EQ(DosFreeResource(a), static_cast<APIRET>(NO_ERROR));
    // An address inside the resource is no handle to it: only the start that DosGetResource gave
    // out is accepted.
    EXPECT_EQ(DosFreeResource(static_cast<char*>(a) + 2), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(DosFreeResource(nullptr), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
}

TEST_F(Loaders, DamagedBlobIsRefusedWhole) {
    std::size_t size = 0;
    const unsigned char* good = pm::res::ProgramBlob(&size);
    ASSERT_NE(good, nullptr);
    std::vector<unsigned char> bad(good, good + size);
    // The first entry's size now reaches past the end of the blob.
    bad[sizeof(pm::res::BlobHeader) + 8] = 0xff;
    bad[sizeof(pm::res::BlobHeader) + 9] = 0xff;
    bad[sizeof(pm::res::BlobHeader) + 10] = 0xff;
    std::vector<unsigned char> truncated(good, good + 10);
    std::vector<unsigned char> wrongMagic(good, good + size);
    wrongMagic[0] = 'X';
    // The test sees a refusal by ProgramBlob still returning the earlier pointer. Each damaged
    // blob is tried while the good one is in use.
    for (const auto* blob : {&bad, &truncated, &wrongMagic}) {
        pm::res::RegisterProgramBlob(blob->data(), blob->size());
        EXPECT_EQ(pm::res::ProgramBlob(nullptr), good);
    }
    char buf[64];
    // The pointer alone does not show that lookups still work, so one string is fetched after the
    // three refusals.
    EXPECT_GT(WinLoadString(hab, NULLHANDLE, IDS_SAVECHANGESNOW, sizeof buf, buf), 0);
}

}  // namespace
}  // namespace restest
