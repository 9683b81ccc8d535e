#include "engine/WaveMemory.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "common/ArchiveSectionReader.h"
#include "common/ErrorBox.h"
#include "common/WaveRom.h"
#include "platform/AlignedMemory.h"
#include "platform/LoadingWindow.h"
#include "platform/ProcessWideLock.h"
#include "platform/Registry.h"

namespace {

// Shared by every instance of the process; touched only under the
// process-wide lock, by whichever thread creates or deletes an instance.
std::unique_ptr<CWaveRom> g_waveRoms[CWaveMemory::kMaxRoms];
uint32_t g_romCount = 0;
int32_t g_instanceCount = 0;

constexpr uint32_t kRingBytes = kStreamRingFloats * sizeof(float);
static_assert(kRingBytes == 4112, "a ring is 1024 samples and 4 guard copies");

constexpr size_t kMaxBaseDataPath = 1024;
constexpr size_t kMaxRomPath = 255;
// One beyond the ROMs a registry may name, so a sixth ROM is seen and refused.
constexpr uint32_t kRomsToProbe = CWaveMemory::kMaxRoms + 1;

std::string RomValueName(uint32_t rom, uint32_t file) {
  char name[32];
  if (rom == 0) {
    std::snprintf(name, sizeof name, "ROM%03X", file);
  } else {
    std::snprintf(name, sizeof name, "ROM%03X_%02X", file, rom);
  }
  return name;
}

// A text value longer than its buffer does not read, as with the system's registry.
bool QueryBoundedPath(const CRegistryKey& key, const std::string& name, size_t maxBytes, std::string& path) {
  std::string raw;
  if (!key.QueryString(name, raw) || raw.size() >= maxBytes) return false;
  return key.QueryPath(name, path);
}

// The registry's ROM file lists: ROM r's files until the first missing name;
// a ROM without file 0 ends the list. Names beyond a ROM's 32 pages are ignored.
std::vector<std::vector<std::string>> ReadRomFileLists(const CRegistryKey& key) {
  std::vector<std::vector<std::string>> roms;
  for (uint32_t rom = 0; rom < kRomsToProbe; ++rom) {
    std::vector<std::string> files;
    std::string path;
    while (files.size() < CWaveRom::kMaxPages &&
           QueryBoundedPath(key, RomValueName(rom, static_cast<uint32_t>(files.size())), kMaxRomPath, path)) {
      files.push_back(path);
    }
    if (files.empty()) break;
    roms.push_back(files);
  }
  return roms;
}

std::string LoadingCaption() { return std::string("Loading ") + kProductCaption + "..."; }

// A ROM that does not load refuses the instance; the user learns which file.
void ShowRomFailedBox(const std::string& path) { ShowErrorBox(("can not load ROM file [" + path + "]").c_str()); }

// No ROM named at all loads nothing and succeeds: every wave then plays
// silence, since the decoder reads nothing outside a bound image.
bool LoadRomFiles(const std::vector<std::vector<std::string>>& roms) {
  if (roms.size() > CWaveMemory::kMaxRoms) return false;
  uint32_t total = 0;
  for (const auto& files : roms) total += static_cast<uint32_t>(files.size());
  CLoadingWindow window;
  window.Show(LoadingCaption(), total);
  for (uint32_t r = 0; r < roms.size(); ++r) {
    g_waveRoms[r] = std::make_unique<CWaveRom>();
    g_romCount = r + 1;
    uint32_t failed = 0;
    if (!g_waveRoms[r]->LoadFiles(roms[r], &window, &failed)) {
      window.Close();
      ShowRomFailedBox(failed < roms[r].size() ? roms[r][failed] : roms[r].front());
      return false;
    }
  }
  return true;
}

bool LoadRomsFromArchive(const std::string& path) {
  CArchiveSectionReader archive;
  // The ROMs are in this file: without it, or with a damaged one, none loads.
  if (!archive.Open(path) || archive.GetGroupCount() > CWaveMemory::kMaxRoms) {
    ShowRomFailedBox(path);
    return false;
  }
  uint32_t groups = archive.GetGroupCount();
  uint32_t total = 0;
  for (uint32_t g = 0; g < groups; ++g) {
    total += archive.GetSectionSize(CArchiveSectionReader::kRom, g) / CWaveRom::kPageSize;
  }
  archive.Close();
  CLoadingWindow window;
  window.Show(LoadingCaption(), total);
  for (uint32_t g = 0; g < groups; ++g) {
    g_waveRoms[g] = std::make_unique<CWaveRom>();
    g_romCount = g + 1;
    if (!g_waveRoms[g]->LoadFromArchive(path, g, &window)) {
      window.Close();
      ShowRomFailedBox(path);
      return false;
    }
  }
  return true;
}

}  // namespace

CWaveMemory::CWaveMemory() {
  for (CStreamList& list : m_partLists) list.Reserve(kMaxStreams);
  CProcessWideLock lock;
  ++g_instanceCount;
}

CWaveMemory::~CWaveMemory() {
  Free();
  CProcessWideLock lock;
  if (--g_instanceCount > 0) return;
  for (auto& rom : g_waveRoms) rom.reset();
  g_romCount = 0;
}

uint32_t CWaveMemory::SharedRomCount() {
  CProcessWideLock lock;
  return g_romCount;
}

int32_t CWaveMemory::InstanceCount() {
  CProcessWideLock lock;
  return g_instanceCount;
}

void CWaveMemory::Free() {
  AlignedFree(m_streams);
  AlignedFree(m_decoderStates);
  AlignedFree(m_rings);
  m_streams = nullptr;
  m_decoderStates = nullptr;
  m_rings = nullptr;
  for (uint32_t r = 0; r < kMaxRoms; ++r) {
    m_romData[r] = nullptr;
    m_romSize[r] = 0;
  }
  for (CStreamList& list : m_partLists) list.Clear();
}

bool CWaveMemory::AllocateArrays(uint32_t streamCount, uint32_t framesPerBlock) {
  Free();
  // More streams than the renderers take, or no block, is a caller's mistake.
  if (streamCount > kMaxStreams || framesPerBlock == 0) return false;
  m_streamCount = streamCount;
  m_framesPerBlock = framesPerBlock;
  size_t records = static_cast<size_t>(streamCount) + 1;
  m_streams = AlignedAllocArray<SampleStream>(records);
  if (m_streams == nullptr) {
    Free();
    return false;
  }
  m_decoderStates = AlignedAllocArray<StreamDecoderState>(records);
  if (m_decoderStates == nullptr) {
    ShowErrorBox("Can not allocate memory. {A6781B6A-1C8D-4b1e-87E3-F3D9247D6B74}");
    Free();
    return false;
  }
  m_rings = static_cast<float*>(AlignedAlloc(records * kRingBytes, 16));
  if (m_rings == nullptr) {
    ShowErrorBox("Can not allocate memory. {ECE93700-A213-4991-A1D0-D4C3F019995C}");
    Free();
    return false;
  }
  for (size_t i = 0; i < records; ++i) m_decoderStates[i].ring = m_rings + i * kStreamRingFloats;
  return true;
}

bool CWaveMemory::LoadSharedRoms(const std::string& registryKey) {
  CRegistryKey key;
  if (!key.Open(registryKey)) {
    ShowErrorBox("Can not open registry. {C25C3D7B-0FBC-4dbb-BA9F-3A7DDEE3818D}");
    return false;
  }
  std::string baseDataFile;
  if (!QueryBoundedPath(key, "BaseDataFile", kMaxBaseDataPath, baseDataFile)) baseDataFile.clear();
  if (baseDataFile.empty()) {
    std::vector<std::vector<std::string>> roms = ReadRomFileLists(key);
    key.Close();
    return LoadRomFiles(roms);
  }
  key.Close();
  return LoadRomsFromArchive(baseDataFile);
}

bool CWaveMemory::BindSharedRoms() {
  for (uint32_t r = 0; r < g_romCount; ++r) {
    if (!g_waveRoms[r] || g_waveRoms[r]->GetData() == nullptr) return false;
    m_romData[r] = g_waveRoms[r]->GetData();
    m_romSize[r] = g_waveRoms[r]->GetSize();
  }
  return true;
}

bool CWaveMemory::Load(uint32_t streamCount, uint32_t framesPerBlock, const std::string& registryKey) {
  if (!AllocateArrays(streamCount, framesPerBlock)) return false;
  CProcessWideLock lock;
  // Another instance loaded the ROMs already when the first entry exists.
  bool loaded = g_waveRoms[0] != nullptr;
  if (!loaded && !LoadSharedRoms(registryKey)) {
    Free();
    return false;
  }
  if (!BindSharedRoms()) {
    Free();
    return false;
  }
  m_maxStreamStep = 1013.0f / static_cast<float>(framesPerBlock);
  return true;
}

bool CWaveMemory::LoadWithRomImages(uint32_t streamCount, uint32_t framesPerBlock, const uint8_t* const* images,
                                    const uint32_t* sizes, uint32_t count) {
  if (count > kMaxRoms || !AllocateArrays(streamCount, framesPerBlock)) return false;
  for (uint32_t r = 0; r < count; ++r) {
    m_romData[r] = images[r];
    m_romSize[r] = images[r] != nullptr ? sizes[r] : 0;
  }
  m_maxStreamStep = 1013.0f / static_cast<float>(framesPerBlock);
  return true;
}

bool CWaveMemory::AddToPartList(uint32_t part, SampleStream* stream) {
  if (part >= kPartLists) return false;
  return m_partLists[part].AddUnique(stream);
}

bool CWaveMemory::RemoveFromPartList(uint32_t part, SampleStream* stream) {
  if (part >= kPartLists) return false;
  return m_partLists[part].Remove(stream);
}

void CWaveMemory::UpdateUsage() {
  m_streamsInUse += m_started - m_stopped;
  int32_t peak = m_peakStreams.load(std::memory_order_relaxed);
  if (m_streamsInUse > peak) m_peakStreams.store(m_streamsInUse, std::memory_order_relaxed);
}
