#include "editor/PluginEditor.h"

#include <cstdint>

#include "platform/ui/DisplayHost.h"
#include "platform/ui/UiFiber.h"
#include "platform/ui/UiHost.h"

namespace {
// Shared by every instance, as hosts expect the pointer to stay valid.
ERect g_editorRect{};
}  // namespace

CPluginEditor::CPluginEditor(AudioEffect* plugin, CSynthModel* model)
    : AEffEditor(plugin), m_plugin(plugin), m_model(model) {}

CPluginEditor::~CPluginEditor() { close(); }

bool CPluginEditor::getRect(ERect** rect) {
  if (rect == nullptr) return false;
  g_editorRect.top = 0;
  g_editorRect.left = 0;
  g_editorRect.bottom = static_cast<int16_t>(m_mainWnd.GetHeight());
  g_editorRect.right = static_cast<int16_t>(m_mainWnd.GetWidth());
  *rect = &g_editorRect;
  return true;
}

bool CPluginEditor::open(void* parentWindow) {
  // A second open call replaces the earlier window, even if the new attempt fails.
  close();
  if (parentWindow == nullptr) return false;
  std::unique_ptr<CUiHost> display = OpenDisplayHost(reinterpret_cast<uintptr_t>(parentWindow), m_mainWnd.GetWidth(),
                                                     m_mainWnd.GetHeight(), "Belvantine");
  if (display == nullptr) return false;
  m_display = std::move(display);
  if (!OpenIn(m_display.get())) {
    m_display.reset();
    return false;
  }
  m_systemWindow = parentWindow;
  return true;
}

bool CPluginEditor::OpenIn(CUiHost* host) {
  if (host == nullptr || m_model == nullptr || m_mainWnd.IsOpen()) return false;
  if (!m_mainWnd.Create(host->Root(), m_model, 0, 0)) return false;
  // Drawn before the host's first idle call, so the window is never blank.
  PumpMessages();
  return m_mainWnd.IsOpen();
}

void CPluginEditor::close() {
  // A dialog, box or menu of this editor may be waiting for the user on a
  // round's stack: it ends first (as cancelled), so that no handler of these
  // windows is left waiting when they go. Other editors' loops go on waiting.
  const CUiHost* host = m_mainWnd.IsOpen() ? m_mainWnd.Host() : nullptr;
  if (host != nullptr && UiFiber::ModalWaiting(host)) UiFiber::Unwind(host);
  m_mainWnd.DestroyIfOpen();
  m_display.reset();
  m_systemWindow = nullptr;
}

void CPluginEditor::idle() {
  if (m_mainWnd.IsOpen()) PumpMessages();
}
