// A host of our own that embeds the editor as Linux VST 2 hosts do: it loads
// the built module through its entry point, makes a top-level X11 window,
// hands its id to effEditOpen, gives the editor idle time and reads the
// window's pixels back. It needs a display (xvfb-run in CI) and skips without.
#include <gtest/gtest.h>

#if defined(BELVANTINE_HAVE_X11) && defined(BELVANTINE_HAVE_XTEST)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/PluginEditor.h"
#include "editor/controls/SkinControl.h"
#include "editor/dialogs/LoadingDlgObserver.h"
#include "platform/FileIo.h"
#include "platform/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/X11Host.h"
#include "platform/vst2/Vst2Abi.h"
#include "plugin/SynthPlugin.h"
#include "tests/support/EditorProbe.h"
#include "tests/support/PluginDataSetTest.h"

namespace {

using EntryPoint = AEffect* (*)(audioMasterCallback);
constexpr int kWidth = 700;
constexpr int kHeight = 566;

// Opcodes other than these two get 0, so a module that asks for a pointer, the time info for
// example, receives null and has to cope with it.
intptr_t HostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterWantMidi: return 1;
    default: return 0;
  }
}

// The defaults fill the arguments an opcode does not use, so a call names just the ones that
// matter to it.
intptr_t Call(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
              float opt = 0.0f) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// The window's pixels as COLORREF values (red in the low byte).
using Picture = std::vector<uint32_t>;

// The tests reach the plug-in in two ways. AEffect instances come from the loaded module and are
// driven through opcodes alone; Local instances are built in this process, so a test can also look
// at their windows and model. The data set and the module are shared by the suite, while the
// display connection, the windows and the effects belong to one test.
class X11EditorHostTest : public ::testing::Test {
 public:
  static constexpr char kFolderPattern[] = "/tmp/belv-x11-editor-XXXXXX";

 protected:
  static void SetUpTestSuite() {
    // Without a display nothing is created and s_folder stays empty, which is how
    // TearDownTestSuite knows that there is nothing to undo.
    if (std::getenv("DISPLAY") == nullptr) return;
    ASSERT_NO_FATAL_FAILURE(plugintest::MakeTempFolder(kFolderPattern, s_folder));
    ASSERT_NO_FATAL_FAILURE(plugintest::BuildSmallDataSet(s_folder));
    // The registry is redirected before the module is loaded, so whatever the module reads, at
    // load time or later, comes from this data set.
    s_previousRegistry = plugintest::PointRegistryAt(s_folder + "/belvantine.reg");
    const std::string path = std::string(BELVANTINE_BINARY_DIR) + "/belvantine.so";
    // RTLD_NOW makes an unresolved symbol fail here with a message from dlerror instead of in the
    // middle of a test. RTLD_LOCAL keeps the module's symbols out of the lookup of libraries
    // loaded later.
    s_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(s_module, nullptr) << dlerror();
    // The result is not checked here: a missing entry point leaves s_entry null, and the assertion
    // in SetUp reports it.
    s_entry = reinterpret_cast<EntryPoint>(dlsym(s_module, "VSTPluginMain"));
  }
  static void TearDownTestSuite() {
    if (s_folder.empty()) return;
    // The effects' code lives in the module, so it may be unloaded only after each test's TearDown
    // has closed its effects.
    if (s_module != nullptr) dlclose(s_module);
    s_module = nullptr;
    plugintest::RestoreRegistry(s_previousRegistry);
    plugintest::RemoveFolder(s_folder);
  }

  // TearDown also runs after a skip, so each early exit here must leave the members in a state it
  // can handle: a null display with empty lists, or an open display that gets closed.
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    m_display = OpenDisplayConnection();
    if (m_display == nullptr) GTEST_SKIP() << "the display does not open";
    int event, error, major, minor;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTEST";
    ASSERT_NE(s_entry, nullptr);
  }
  void TearDown() override {
    // Effects go before windows. A test that stopped at a failed assertion may still have an
    // editor open, and destroying the parent first would take the editor's window away from under
    // it.
    for (AEffect* effect : m_effects) Call(effect, effClose);
    for (Window window : m_windows) XDestroyWindow(m_display, window);
    if (m_display != nullptr) XCloseDisplay(m_display);
  }

  // Brings an effect up in the order a host uses: open, sample rate, block size, then switched on.
  // The block size of 512 matches the frames Render asks for. Returns null if the entry point
  // gives no effect; otherwise TearDown closes the effect unless DeleteEffect has done so.
  AEffect* NewEffect() {
    AEffect* effect = s_entry(&HostCallback);
    if (effect == nullptr) return nullptr;
    Call(effect, effOpen);
    Call(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    Call(effect, effSetBlockSize, 0, 512);
    Call(effect, effMainsChanged, 0, 1);
    m_effects.push_back(effect);
    return effect;
  }
  void DeleteEffect(AEffect* effect) {
    Call(effect, effClose);
    // Taken off the list so that TearDown does not close the same effect a second time.
    m_effects.erase(std::remove(m_effects.begin(), m_effects.end(), effect), m_effects.end());
  }

  // A top-level window of the editor's size at (x, 0), mapped.
  Window NewParent(int x = 0) {
    const int screen = DefaultScreen(m_display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;  // placed where asked, whatever window manager runs
    attributes.background_pixel = WhitePixel(m_display, screen);
    const Window window =
        XCreateWindow(m_display, RootWindow(m_display, screen), x, 0, kWidth, kHeight, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    // Has to come before XMapWindow: the server reports MapNotify only to clients that have
    // already selected it, and the loop below would otherwise wait forever.
    XSelectInput(m_display, window, StructureNotifyMask);
    XMapWindow(m_display, window);
    for (XEvent e;;) {
      XNextEvent(m_display, &e);
      // Other events are dropped. Waiting for the map matters because XGetImage fails on a window
      // that is not viewable.
      if (e.type == MapNotify && e.xmap.window == window) break;
    }
    m_windows.push_back(window);
    return window;
  }

  // The host's idle calls, about every 10 ms, for a while.
  void Idle(const std::vector<AEffect*>& effects, int ms = 200) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      for (AEffect* effect : effects) Call(effect, effEditIdle);
      // Sends what is buffered on the test's own connection, faked input included, and waits until
      // the server has processed it.
      XSync(m_display, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Reads the window together with the child windows and menus that lie over it, which is how the
  // editor's drawing is seen through the parent. The window must be mapped and wholly on the
  // screen. If no image comes back the picture is all zeros, that is black, and the comparison in
  // the test has to expose it.
  Picture Grab(Window window) {
    XSync(m_display, False);
    XImage* image = XGetImage(m_display, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    Picture picture(static_cast<size_t>(kWidth) * kHeight);
    if (image == nullptr) return picture;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const unsigned long v = XGetPixel(image, x, y);
        const uint32_t r = (v & image->red_mask) >> Shift(image->red_mask);
        const uint32_t g = (v & image->green_mask) >> Shift(image->green_mask);
        const uint32_t b = (v & image->blue_mask) >> Shift(image->blue_mask);
        // Repacked so that pictures compare whatever the visual's channel order is. With masks
        // 0xff0000, 0xff00 and 0xff, the pixel 0x336699 splits into r 0x33, g 0x66, b 0x99 and is
        // stored as 0x996633, the layout CHeadlessHost's surface is compared in.
        picture[static_cast<size_t>(y) * kWidth + x] = r | (g << 8) | (b << 16);
      }
    }
    XDestroyImage(image);
    return picture;
  }
  // A screenshot of part of the screen, beside the build's other screenshots.
  void SaveScreenArea(const CRect& area, const char* name) {
    const int screen = DefaultScreen(m_display);
    // Reads the root window, so the picture shows whatever is on top in that area, including
    // windows that are not children of the editor's parent.
    XImage* image =
        XGetImage(m_display, RootWindow(m_display, screen), area.left, area.top, static_cast<unsigned>(area.Width()),
                  static_cast<unsigned>(area.Height()), AllPlanes, ZPixmap);
    if (image == nullptr) return;
    CSurface surface(area.Width(), area.Height());
    for (int y = 0; y < area.Height(); ++y) {
      for (int x = 0; x < area.Width(); ++x) {
        const unsigned long v = XGetPixel(image, x, y);
        surface.SetPixel(
            x, y,
            RGB((v & image->red_mask) >> Shift(image->red_mask), (v & image->green_mask) >> Shift(image->green_mask),
                (v & image->blue_mask) >> Shift(image->blue_mask)));
      }
    }
    XDestroyImage(image);
    // The name is appended directly to the folder, so callers pass it with a leading slash. The
    // tests' checks do not depend on the file being written.
    CHeadlessHost::WriteSurfacePng(surface, std::string(BELVANTINE_BINARY_DIR) + name);
  }
  // Counts the zero bits below a channel's mask: 0xff0000 gives 16, 0xff gives 0. The test for
  // zero ends the loop for an empty mask, which would otherwise shift forever.
  static int Shift(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && !(mask & 1)) mask >>= 1, ++shift;
    return shift;
  }
  // Counts differing pixels, not how far they differ. Right and bottom are exclusive, so (574,
  // 370, 582, 378) covers 8 by 8 = 64 pixels. Nothing is clipped: the area must lie within kWidth
  // by kHeight, and both pictures must have that size.
  static int Differences(const Picture& a, const Picture& b, const CRect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x)
        n += a[static_cast<size_t>(y) * kWidth + x] != b[static_cast<size_t>(y) * kWidth + x];
    }
    return n;
  }

  // A pointer drag through XTEST: the server routes it as it would a hand's.
  void Drag(AEffect* effect, int x0, int y0, int x1, int y1) {
    // Coordinates are the screen's, which equal the window's only for a parent at x = 0. The last
    // argument of the XTEST calls is a delay, and CurrentTime is 0, so the event is due at once.
    XTestFakeMotionEvent(m_display, -1, x0, y0, CurrentTime);
    Idle({effect}, 30);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    Idle({effect}, 30);
    for (int step = 1; step <= 4; ++step) {
      // Moves in four equal steps with idle time after each, so the editor sees a movement and not
      // one jump. From 378 to 338 the pointer passes 368, 358 and 348. Multiplying before dividing
      // keeps the last step exactly on the target.
      XTestFakeMotionEvent(m_display, -1, x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4, CurrentTime);
      Idle({effect}, 20);
    }
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    Idle({effect}, 50);
  }

  // Sends one note-on at velocity 110. The channel counts from 0, so channel 0 and key 60 give the
  // bytes 0x90, 60, 110. The event and its block live on this frame and last only until the call
  // returns.
  static void NoteOn(AEffect* effect, int channel, int key) {
    VstMidiEvent midi{};
    midi.type = kVstMidiType;
    midi.byteSize = sizeof(VstMidiEvent);
    midi.midiData[0] = static_cast<char>(0x90 | channel);
    midi.midiData[1] = static_cast<char>(key);
    midi.midiData[2] = 110;
    // The extra pointer leaves room for the one entry whatever array length VstEvents declares,
    // and the vector's zero fill clears the fields not set below.
    std::vector<char> block(sizeof(VstEvents) + sizeof(VstEvent*));
    auto* events = reinterpret_cast<VstEvents*>(block.data());
    events->numEvents = 1;
    events->events[0] = reinterpret_cast<VstEvent*>(&midi);
    Call(effect, effProcessEvents, 0, 0, events);
  }
  // Runs the engine and throws the sound away; it is needed because queued events and meters move
  // on with the audio calls, not with idle time.
  static void Render(AEffect* effect, int calls) {
    std::vector<std::vector<float>> channels(8, std::vector<float>(512));
    float* outputs[8];
    for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
    for (int i = 0; i < calls; ++i) effect->processReplacing(effect, nullptr, outputs, 512);
  }

  // Instances of this process, with their editors in windows of this test's display.
  struct Local {
    std::unique_ptr<CSynthPlugin> plugin;
    // Obtained from the plugin and not deleted here; it must not be used once the plugin is gone.
    CPluginEditor* editor = nullptr;
    int x = 0;  // where its parent window lies on the screen
    CEditorMainWnd& Main() { return editor->GetMainWnd(); }
  };
  // Returns null if the instance or its editor does not start. The parent window stays in
  // m_windows and outlives the Local: the test body's variables are destroyed before TearDown, so
  // an editor still open then has its parent to close in.
  std::unique_ptr<Local> NewLocal(int x) {
    auto local = std::make_unique<Local>();
    local->plugin = std::make_unique<CSynthPlugin>(&plugintest::QuietHost, 1);
    if (local->plugin->InitFailed()) return nullptr;
    local->editor = static_cast<CPluginEditor*>(local->plugin->getEditor());
    local->x = x;
    if (!local->editor->open(reinterpret_cast<void*>(NewParent(x)))) return nullptr;
    return local;
  }
  // The host's idle calls to these editors for a while.
  void IdleLocal(const std::vector<Local*>& locals, int ms = 150) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      for (Local* local : locals) local->editor->idle();
      XSync(m_display, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // A point of a window of an editor, on the screen.
  static CPoint OnScreen(const Local& local, CWnd* window, int dx, int dy) {
    CRect r;
    window->GetWindowRect(&r);
    const POINT origin = window->Host()->ScreenOrigin();
    // Subtracting the host's origin turns the window's position into one inside the editor, and
    // local.x moves it to where the parent lies. Parents sit at y = 0, so y needs no such shift.
    // In an editor at x = 710, a control 120 pixels in with dx = 4 is hit at 834.
    return CPoint(local.x + r.left - origin.x + dx, r.top - origin.y + dy);
  }
  void ClickOn(Local& local, CWnd* window, int dx = 4, int dy = 4, const std::vector<Local*>& idle = {}) {
    // A fatal failure leaves only this method; the calling test goes on, so later checks there may
    // fail as a result.
    ASSERT_NE(window, nullptr);
    const CPoint p = OnScreen(local, window, dx, dy);
    XTestFakeMotionEvent(m_display, -1, p.x, p.y, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XSync(m_display, False);
    // Press and release are both sent before the editor gets idle time. With no list given, only
    // the clicked editor is idled; tests with two editors pass both to keep the other one running
    // as well.
    IdleLocal(idle.empty() ? std::vector<Local*>{&local} : idle, 120);
  }
  // The box or dialog showing in an editor now.
  static CDialog* ShowingIn(Local& local) {
    // Dialogs are looked for beside the main window, among its parent's children. The search goes
    // from the last child back, so a box opened over a dialog is found before the dialog beneath
    // it; the Enter Value and Save As checks rely on this.
    CWnd* root = local.Main().GetParent();
    for (auto it = root->Children().rbegin(); it != root->Children().rend(); ++it) {
      if (auto* dialog = dynamic_cast<CDialog*>(*it)) return dialog;
    }
    return nullptr;
  }
  static inline std::string s_folder;
  static inline std::string s_previousRegistry;
  static inline void* s_module = nullptr;
  static inline EntryPoint s_entry = nullptr;
  Display* m_display = nullptr;
  // Effects still to be closed by TearDown, each listed once.
  std::vector<AEffect*> m_effects;
  std::vector<Window> m_windows;
};

TEST_F(X11EditorHostTest, TheEditorDrawsInTheHostsWindowWhatTheHeadlessBackEndDraws) {
  AEffect* effect = NewEffect();
  ASSERT_NE(effect, nullptr);
  const Window parent = NewParent();
  ASSERT_EQ(Call(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
  Idle({effect});
  const Picture shown = Grab(parent);

  // The same state drawn in memory by an instance of this process.
  CSynthPlugin plugin(&plugintest::QuietHost, 1);
  ASSERT_FALSE(plugin.InitFailed());
  CHeadlessHost host(kWidth, kHeight);
  auto* editor = static_cast<CPluginEditor*>(plugin.getEditor());
  ASSERT_TRUE(editor->OpenIn(&host));
  host.Pump();
  Picture expected(shown.size());
  for (int y = 0; y < kHeight; ++y) {
    // Uses the same row-by-row layout as Grab, so the two pictures can be compared index by index.
    for (int x = 0; x < kWidth; ++x) expected[static_cast<size_t>(y) * kWidth + x] = host.Surface().GetPixel(x, y);
  }
  // The host is declared after the plugin and so destroyed before it; the editor has to let go of
  // the host while it still exists.
  editor->close();
  // No tolerance: both back ends must agree on each of the 700 by 566 pixels, text included.
  EXPECT_EQ(Differences(shown, expected, CRect(0, 0, kWidth, kHeight)), 0);
  Call(effect, effEditClose);
}

TEST_F(X11EditorHostTest, DraggingAPartsFaderChangesItsVolume) {
  AEffect* effect = NewEffect();
  const Window parent = NewParent();
  ASSERT_EQ(Call(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
  Idle({effect});
  // Part 1's volume is the host parameter; its fader's thumb sits at 287 + 78 for 100.
  const float before = effect->getParameter(effect, 0);
  // Presses 13 right of and 6 below the thumb's corner, at (378, 21), and pulls 40 pixels to the
  // left.
  Drag(effect, 287 + 78 + 13, 15 + 6, 287 + 78 + 13 - 40, 15 + 6);
  const float after = effect->getParameter(effect, 0);
  // The drag covers about half of the 78 pixels that stand for a volume of 100, so a drop of 0.1
  // on the host's scale leaves a wide margin for rounding.
  EXPECT_LT(after, before - 0.1f);
  Call(effect, effEditClose);
}

TEST_F(X11EditorHostTest, ANoteLightsThePartsActivityLampAndMovesItsMeter) {
  AEffect* effect = NewEffect();
  const Window parent = NewParent();
  ASSERT_EQ(Call(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
  Idle({effect});
  // Taken before the note, as the picture both later comparisons are made against.
  const Picture quiet = Grab(parent);
  NoteOn(effect, 0, 60);
  // 8 calls of 512 frames are 4096 frames, about 93 ms at 44.1 kHz, enough for the note to be
  // taken up and to sound before the editor next looks.
  Render(effect, 8);
  Idle({effect}, 40);  // one or two ticks of 30 ms
  const Picture playing = Grab(parent);
  EXPECT_GT(Differences(quiet, playing, CRect(574, 370, 582, 378)), 0) << "MIDI activity lamp";
  EXPECT_GT(Differences(quiet, playing, CRect(284, 9, 402, 13)), 0) << "part 1's meter";
  Call(effect, effEditClose);
}

TEST_F(X11EditorHostTest, TwoInstancesWithEditorsOpenWorkIndependently) {
  AEffect* first = NewEffect();
  AEffect* second = NewEffect();
  const Window left = NewParent(0);
  // Ten pixels clear of the first, from 710 to 1410, so neither window covers the other and Grab
  // reads each one's own pixels. The screen must be at least 1410 wide.
  const Window right = NewParent(kWidth + 10);
  ASSERT_EQ(Call(first, effEditOpen, 0, 0, reinterpret_cast<void*>(left)), 1);
  ASSERT_EQ(Call(second, effEditOpen, 0, 0, reinterpret_cast<void*>(right)), 1);
  Idle({first, second});
  const float secondBefore = second->getParameter(second, 0);
  const Picture rightBefore = Grab(right);
  Drag(first, 287 + 78 + 13, 15 + 6, 287 + 78 + 13 - 40, 15 + 6);
  Idle({first, second}, 60);
  // The second's starting value serves for the first as well, since both instances start from the
  // same state.
  EXPECT_LT(first->getParameter(first, 0), secondBefore - 0.1f);
  EXPECT_FLOAT_EQ(second->getParameter(second, 0), secondBefore);
  // Catches a change that reached only the second editor's drawing and not its parameter.
  EXPECT_EQ(Differences(rightBefore, Grab(right), CRect(0, 0, kWidth, kHeight)), 0);
  Call(first, effEditClose);
  Call(second, effEditClose);
}

TEST_F(X11EditorHostTest, OpenFailsForAParentThatIsNotAWindowAndReopensAnyNumberOfTimes) {
  AEffect* effect = NewEffect();
  // An id no window has. Xlib's default error handler ends the process on such an error, so
  // getting an answer of 0 also shows that the failure is dealt with on the way.
  EXPECT_EQ(Call(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t{0x7ffffff0})), 0);
  const Window parent = NewParent();
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(Call(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1) << i;
    // One idle call per round lets the editor do some work between opening and closing, instead of
    // being closed untouched.
    Call(effect, effEditIdle);
    Call(effect, effEditClose);
  }
  // An instance deleted with its editor open closes the editor first.
  ASSERT_EQ(Call(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
  Idle({effect}, 50);
  // DeleteEffect and not a bare effClose, so TearDown does not touch the deleted effect.
  DeleteEffect(effect);
  XSync(m_display, False);
}

TEST_F(X11EditorHostTest, AMenuWaitingForTheUserLeavesTheHostsIdleCallsShort) {
  AEffect* effect = NewEffect();
  const Window parent = NewParent();
  ASSERT_EQ(Call(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
  Idle({effect});
  const Picture closed = Grab(parent);
  // Part 1's tone name pops the tone menu once the double-click time has passed.
  XTestFakeMotionEvent(m_display, -1, 120, 18, CurrentTime);
  XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
  XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
  XSync(m_display, False);
  // Each idle call is timed by itself and the sleep is left out, so the figure is the longest time
  // the plug-in kept its host waiting.
  auto longest = std::chrono::steady_clock::duration::zero();
  // Has to outlast the double-click time, since the menu opens only after it; the idle calls
  // before, during and after the opening are all measured.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(900);
  while (std::chrono::steady_clock::now() < end) {
    const auto start = std::chrono::steady_clock::now();
    Call(effect, effEditIdle);
    longest = std::max(longest, std::chrono::steady_clock::now() - start);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // 1000 of 396,200 pixels is far less than an open menu covers, yet more than a small detail such
  // as a lamp would change.
  EXPECT_GT(Differences(closed, Grab(parent), CRect(0, 0, kWidth, kHeight)), 1000) << "the menu shows";
  SaveScreenArea(CRect(0, 0, kWidth, kHeight), "/editor-tone-menu-in-x11.png");
  EXPECT_LT(longest, std::chrono::milliseconds(250)) << "an idle call waited for the user";
  // Closed by the host while the menu waits: the menu ends first.
  Call(effect, effEditClose);
  ASSERT_EQ(Call(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
  Idle({effect});
  // The reopened editor must look as it did before the click: no remains of the menu, and no tone
  // chosen by its being closed.
  EXPECT_EQ(Differences(closed, Grab(parent), CRect(0, 0, kWidth, kHeight)), 0);
  Call(effect, effEditClose);
}

TEST_F(X11EditorHostTest, TheLoadingWindowShowsAtTheCentreOfTheScreenWhileTheDataLoads) {
  CLoadingDlgObserver observer;
  // Announces 40 steps, of which the loop below takes 20, so the bar stands part of the way when
  // the screen is read.
  observer.OnShow("Loading TALVEN Belvantine...", 40);
  ASSERT_NE(observer.Dialog(), nullptr);
  for (int i = 0; i < 20; ++i) observer.OnStep(1, 0);
  XSync(m_display, False);
  const int screen = DefaultScreen(m_display);
  const int cx = DisplayWidth(m_display, screen) / 2, cy = DisplayHeight(m_display, screen) / 2;
  // A patch of 40 by 10 pixels around the screen's centre, read from the root window because the
  // dialog belongs to no window of this test.
  XImage* image = XGetImage(m_display, RootWindow(m_display, screen), cx - 20, cy - 5, 40, 10, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  int face = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 40; ++x) {
      const unsigned long v = XGetPixel(image, x, y);
      const uint32_t c = static_cast<uint32_t>(((v & image->red_mask) >> Shift(image->red_mask)) |
                                               (((v & image->green_mask) >> Shift(image->green_mask)) << 8) |
                                               (((v & image->blue_mask) >> Shift(image->blue_mask)) << 16));
      // Either colour counts, because how far the bar has come decides which of the two lies at
      // the centre.
      face += c == CLoadingDlg::kBackground || c == CLoadingDlg::kBar;
    }
  }
  XDestroyImage(image);
  EXPECT_GT(face, 0) << "the dialog's face or bar at the centre of the screen";
  SaveScreenArea(CRect(cx - 200, cy - 50, cx + 200, cy + 50), "/loading-window.png");
  EXPECT_EQ(observer.Dialog()->Steps(), 20u);
  observer.OnClose();
  EXPECT_EQ(observer.Dialog(), nullptr);
}

TEST_F(X11EditorHostTest, QuestionsShowInTheEditorsWindowAndWaitForTheirAnswer) {
  std::unique_ptr<Local> local = NewLocal(0);
  ASSERT_NE(local, nullptr);
  IdleLocal({local.get()});
  CSynthModel& model = local->plugin->GetModel();
  // Templates, then SET: the question shows in the editor's window.
  ClickOn(*local, plugintest::ControlOf(local->Main(), MakeParamId(kGroupEditorCommand, 18)));
  CTemplatePanel& templates = local->Main().GetTemplatePanel();
  ASSERT_TRUE(templates.IsOpen());
  // Chosen before SET so that applying it really alters the parts; otherwise the check after OK
  // could not tell an answer that worked from one that was lost.
  templates.SelectTemplate(9);
  const std::vector<int32_t> before = plugintest::PartsOf(model);
  ClickOn(*local, plugintest::ControlOf(templates, MakeParamId(kGroupEditorCommand, 29)));
  CDialog* box = ShowingIn(*local);
  ASSERT_NE(box, nullptr) << "the question shows";
  EXPECT_EQ(box->Children().front()->GetWindowText(), "Part settings will be modified.\nAre you sure?");
  CRect shown;
  box->GetWindowRect(&shown);
  IdleLocal({local.get()});
  SaveScreenArea(CRect(0, 0, kWidth, kHeight), "/editor-question-in-x11.png");
  // The host's idle calls come back at once while it waits.
  const auto start = std::chrono::steady_clock::now();
  // One call, timed while the question is open: a box that ran its own loop in here would return
  // only when answered.
  local->editor->idle();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  ClickOn(*local, box->GetDlgItem(IDCANCEL));
  EXPECT_EQ(ShowingIn(*local), nullptr);
  EXPECT_EQ(plugintest::PartsOf(model), before) << "Cancel leaves all 16 parts as they were";
  // Asks again from unchanged parts, so the difference found after OK comes from this answer
  // alone.
  ClickOn(*local, plugintest::ControlOf(templates, MakeParamId(kGroupEditorCommand, 29)));
  box = ShowingIn(*local);
  ASSERT_NE(box, nullptr);
  ClickOn(*local, box->GetDlgItem(IDOK));
  EXPECT_NE(plugintest::PartsOf(model), before) << "OK applies";

  // Enter Value: a refusal is shown, in a box of its own over the dialog.
  CSkinControl* masterValue = nullptr;
  for (CSkinControl* control : local->Main().Controls()) {
    // The parameter id alone does not single out the control, so its y position is compared too.
    // If several matched, the last would be used.
    if (control->GetStoredParamId() == 0 && control->Y() == 541) masterValue = control;
  }
  ASSERT_NE(masterValue, nullptr);
  const CPoint p = OnScreen(*local, masterValue, 5, 5);
  XTestFakeMotionEvent(m_display, -1, p.x, p.y, CurrentTime);
  // Both clicks are sent with no idle time between them, so they arrive close enough together to
  // count as a double click.
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
  }
  XSync(m_display, False);
  IdleLocal({local.get()});
  CDialog* enter = ShowingIn(*local);
  ASSERT_NE(enter, nullptr) << "Enter Value";
  ClickOn(*local, enter->GetDlgItem(1115));
  // The four BackSpaces clear up to four characters, then 442.5 is typed and Return confirms it.
  // The fraction is what gets the value refused.
  for (const char* key : {"BackSpace", "BackSpace", "BackSpace", "BackSpace", "4", "4", "2", "period", "5", "Return"}) {
    // Only key codes are sent, with no Shift, so the list may hold just keys whose meaning needs
    // no modifier.
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(key));
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
  }
  XSync(m_display, False);
  IdleLocal({local.get()});
  CDialog* refusal = ShowingIn(*local);
  ASSERT_NE(refusal, nullptr);
  ASSERT_NE(refusal, enter) << "the refusal is shown";
  EXPECT_EQ(refusal->Children().front()->GetWindowText(), "Please enter an integer.");
  ClickOn(*local, refusal->GetDlgItem(IDOK));
  // The same dialog object as before: the refusal closed only itself, and the user can correct the
  // value.
  EXPECT_EQ(ShowingIn(*local), enter) << "back to the dialog";
  ClickOn(*local, enter->GetDlgItem(IDCANCEL));
  EXPECT_EQ(ShowingIn(*local), nullptr);

  // The tone STORE: the slot from its menu, then the question before the slot is overwritten.
  model.SetParamName(MakeParamId(kGroupPart, 0, 0), "Kept By Hand", kNotifyAll);
  local->Main().ExecuteCommand(7, 0, 69);
  IdleLocal({local.get()});
  const uint32_t bank = static_cast<uint32_t>(model.GetParam(MakeParamId(kGroupPart, 3, 0)));
  // Reads the name afresh at each call, so it shows what the slot holds at that moment. Its slot
  // number 4 has to match the menu item clicked below.
  auto slotName = [&] {
    char name[64] = {};
    model.GetParamText(MakeParamId(kGroupProgramName, 1, bank, 4), name, sizeof name);
    return std::string(name);
  };
  const std::string slotBefore = slotName();
  CSkinControl* store = plugintest::ControlOf(local->Main().GetPartEditPanel(), MakeParamId(kGroupEditorCommand, 9));
  // Cancel comes first: after OK the slot has its new name, and there would be no untouched slot
  // left to compare with.
  for (int answer : {IDCANCEL, IDOK}) {
    ClickOn(*local, store);
    CRect item;
    ASSERT_TRUE(GetMenuItemRect(nullptr, GetShowingMenu(), 4, &item)) << "the user bank's menu";
    const POINT origin = local->Main().Host()->ScreenOrigin();
    XTestFakeMotionEvent(m_display, -1, local->x + item.left - origin.x + 5, item.top - origin.y + 4, CurrentTime);
    // Idle time between the move and the click lets the menu follow the pointer to the item before
    // the button goes down.
    IdleLocal({local.get()}, 60);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    IdleLocal({local.get()});
    CDialog* ask = ShowingIn(*local);
    ASSERT_NE(ask, nullptr) << "asks before overwriting";
    EXPECT_NE(ask->Children().front()->GetWindowText().find("will be overwritten."), std::string::npos);
    ClickOn(*local, ask->GetDlgItem(answer));
    if (answer == IDCANCEL) {
      EXPECT_EQ(slotName(), slotBefore) << "Cancel stores nothing";
    }
  }
  // Compares the 12 characters of the name and ignores whatever text follows it.
  EXPECT_EQ(slotName().substr(0, 12), "Kept By Hand");
  local->Main().GetPartEditPanel().Close();
  IdleLocal({local.get()}, 60);

  // Save As over a file that exists asks; No keeps it byte for byte.
  const std::string path = s_folder + "/kept.bpe";
  // The zero in the middle would cut the content short if it were ever handled as a C string.
  const std::vector<uint8_t> old{'k', 'e', 'e', 'p', 0, 9};
  ASSERT_TRUE(WriteWholeFile(path, old));
  ClickOn(*local, plugintest::ControlOf(local->Main(), MakeParamId(kGroupEditorCommand, 5)));
  CTabbedPanel& pages = local->Main().GetSettingsPanel().Pages();
  // Clicks the tab strip 150 pixels in, to bring up the page whose control the next line looks
  // for.
  ClickOn(*local, &pages, 150, 7);
  ClickOn(*local, plugintest::ControlOf(pages, MakeParamId(kGroupEditorCommand, 33)));
  CDialog* saveAs = ShowingIn(*local);
  ASSERT_NE(saveAs, nullptr) << "the save dialog";
  auto* name = dynamic_cast<CEdit*>(saveAs->GetDlgItem(CFileDialog::kNameEdit));
  ASSERT_NE(name, nullptr);
  name->SetText(path);
  ClickOn(*local, saveAs->GetDlgItem(IDOK));
  CDialog* replace = ShowingIn(*local);
  ASSERT_NE(replace, saveAs) << "asks before replacing";
  EXPECT_EQ(replace->Children().front()->GetWindowText(), path + " already exists.\nDo you want to replace it?");
  ClickOn(*local, replace->GetDlgItem(IDNO));
  // The same object again: refusing to replace ends only the question, so another name can still
  // be given.
  EXPECT_EQ(ShowingIn(*local), saveAs) << "No: back to the dialog";
  ClickOn(*local, saveAs->GetDlgItem(IDCANCEL));
  std::vector<uint8_t> now;
  ASSERT_TRUE(ReadWholeFile(path, 1 << 20, now));
  EXPECT_EQ(now, old);
  local->editor->close();
}

TEST_F(X11EditorHostTest, ADialogInOneEditorLeavesTheOthersWorkingAndClosingItLeavesTheOthersDialogWaiting) {
  std::unique_ptr<Local> first = NewLocal(0);
  std::unique_ptr<Local> second = NewLocal(kWidth + 10);
  ASSERT_TRUE(first != nullptr && second != nullptr);
  // Passed to nearly every wait, because a host goes on idling both editors and one editor's
  // dialog must not stop the other.
  const std::vector<Local*> both{first.get(), second.get()};
  IdleLocal(both);
  // The first asks its question.
  ClickOn(*first, plugintest::ControlOf(first->Main(), MakeParamId(kGroupEditorCommand, 18)), 4, 4, both);
  ClickOn(*first, plugintest::ControlOf(first->Main().GetTemplatePanel(), MakeParamId(kGroupEditorCommand, 29)), 4, 4,
          both);
  ASSERT_NE(ShowingIn(*first), nullptr);
  // The second's fader follows a drag meanwhile.
  CSynthModel& model = second->plugin->GetModel();
  const int32_t volume = model.GetParam(MakeParamId(kGroupPart, 7, 0));
  // The same grab point as in the other drags, moved over by the second parent's offset: 710 + 378
  // = 1088.
  const CPoint thumb(second->x + 287 + 78 + 13, 15 + 6);
  XTestFakeMotionEvent(m_display, -1, thumb.x, thumb.y, CurrentTime);
  IdleLocal(both, 40);
  XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
  IdleLocal(both, 40);
  for (int step = 1; step <= 4; ++step) {
    XTestFakeMotionEvent(m_display, -1, thumb.x - 10 * step, thumb.y, CurrentTime);
    IdleLocal(both, 30);
  }
  XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
  IdleLocal(both, 60);
  EXPECT_LT(model.GetParam(MakeParamId(kGroupPart, 7, 0)), volume - 10) << "the other editor's controls respond";
  ASSERT_NE(ShowingIn(*first), nullptr) << "the first's question still waits";
  // Now the second asks too, and the first editor closes.
  ClickOn(*second, plugintest::ControlOf(second->Main(), MakeParamId(kGroupEditorCommand, 18)), 4, 4, both);
  ClickOn(*second, plugintest::ControlOf(second->Main().GetTemplatePanel(), MakeParamId(kGroupEditorCommand, 29)), 4, 4,
          both);
  CDialog* waiting = ShowingIn(*second);
  ASSERT_NE(waiting, nullptr);
  const std::vector<int32_t> before = plugintest::PartsOf(first->plugin->GetModel());
  // Closed while its question still waits. This must count as no answer, so the template is not
  // applied.
  first->editor->close();
  EXPECT_EQ(plugintest::PartsOf(first->plugin->GetModel()), before) << "the closed editor's question changed nothing";
  // Only the second is idled from here on, as the first editor is closed.
  IdleLocal({second.get()});
  // Compares the object and not just its presence: closing the first editor must not have ended or
  // replaced this box. It is fatal because the next click goes through the pointer.
  ASSERT_EQ(ShowingIn(*second), waiting) << "the second's question still waits";
  const std::vector<int32_t> secondBefore = plugintest::PartsOf(model);
  ClickOn(*second, waiting->GetDlgItem(IDOK));
  EXPECT_EQ(ShowingIn(*second), nullptr);
  EXPECT_NE(plugintest::PartsOf(model), secondBefore) << "and is answered";
  second->editor->close();
}

}  // namespace

#else
// Keeps the suite visible in the results as skipped, so a build without these libraries does not
// look as if the tests had passed.
TEST(X11EditorHostTest, NeedsTheX11BackEnd) { GTEST_SKIP() << "built without X11 and XTEST"; }
#endif
