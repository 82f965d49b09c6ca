/*
 * Keeps count of strings given to callers and of those they free again. hand_out() copies a text
 * into task memory and enters its address in a shared ledger; the allocator spy strikes the
 * address out when that memory is freed. What remains in the ledger is what strings_report()
 * lists. The spy must be registered before the first string goes out, or its free may be missed.
 */
#include "handed_out_strings.h"

#include "object_support.h"

#include <objbase.h>

#include <cstring>
#include <map>
#include <mutex>

namespace kivaro::stand_in {

namespace {

// The mutex guards the other three members, since frees can come from any thread. Each entry maps
// an address to the method that handed it out.
struct Ledger {
  std::mutex mutex;
  std::size_t handed_out = 0;
  std::size_t freed = 0;
  std::map<void*, std::string> outstanding;
};

Ledger& ledger() {
  static Ledger instance;
  return instance;
}

// The spy sees frees of memory that never came from hand_out(); erase() returns 0 for those, so
// they are not counted.
void note_free(void* memory) {
  if (memory == nullptr) {
    return;
  }
  Ledger& strings = ledger();
  const std::lock_guard lock{strings.mutex};
  if (strings.outstanding.erase(memory) > 0) {
    ++strings.freed;
  }
}

// Sees every task-memory free of the process and changes nothing: sizes and
// addresses pass through as they are.
class FreeWatcher final : public ComObject<IMallocSpy> {
public:
  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T requested) override { return requested; }
  void* STDMETHODCALLTYPE PostAlloc(void* actual) override { return actual; }
  void* STDMETHODCALLTYPE PreFree(void* requested, BOOL /*spied*/) override {
    note_free(requested);
    return requested;
  }
  void STDMETHODCALLTYPE PostFree(BOOL /*spied*/) override {}
  SIZE_T STDMETHODCALLTYPE PreRealloc(void* requested, SIZE_T size, void** new_request,
                                      BOOL /*spied*/) override {
    // A reallocation may move or release the block, so the old address is struck out and counted
    // as freed. The new address is not followed.
    note_free(requested);
    *new_request = requested;
    return size;
  }
  void* STDMETHODCALLTYPE PostRealloc(void* actual, BOOL /*spied*/) override { return actual; }
  void* STDMETHODCALLTYPE PreGetSize(void* requested, BOOL /*spied*/) override { return requested; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T actual, BOOL /*spied*/) override { return actual; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* requested, BOOL /*spied*/) override {
    return requested;
  }
  int STDMETHODCALLTYPE PostDidAlloc(void* /*requested*/, BOOL /*spied*/, int actual) override {
    return actual;
  }
  void STDMETHODCALLTYPE PreHeapMinimize() override {}
  void STDMETHODCALLTYPE PostHeapMinimize() override {}

private:
  bool answers(REFIID requested) const override { return is_one_of(requested, {&IID_IMallocSpy}); }
};

} // namespace

bool watch_string_frees() {
  // The static initialiser runs once, even with several threads calling. Later calls return the
  // first result, so a failed registration is not tried again.
  static const bool registered = [] {
    // The spy stays registered for the life of the process: the COM library keeps
    // its own reference.
    const auto watcher = make_object<FreeWatcher>();
    return SUCCEEDED(CoRegisterMallocSpy(watcher.Get()));
  }();
  return registered;
}

HRESULT hand_out(std::wstring_view text, const char* what, LPWSTR* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  // A string_view has no terminator to copy, so room for one is added: "abc" takes 4 characters, 8
  // bytes on Windows.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
  if (copy == nullptr) {
    *out = nullptr;
    return E_OUTOFMEMORY;
  }
  std::memcpy(copy, text.data(), text.size() * sizeof(wchar_t));
  copy[text.size()] = L'\0';
  {
    // Entered before the caller receives the pointer, so the string cannot be freed before the
    // ledger knows it.
    Ledger& strings = ledger();
    const std::lock_guard lock{strings.mutex};
    ++strings.handed_out;
    strings.outstanding[copy] = what;
  }
  *out = copy;
  return S_OK;
}

StringsReport strings_report() {
  Ledger& strings = ledger();
  const std::lock_guard lock{strings.mutex};
  StringsReport report{strings.handed_out, strings.freed, {}};
  // The map is sorted by address, so the names come out in no meaningful order, and a method
  // appears once for each string still held.
  for (const auto& [memory, what] : strings.outstanding) {
    report.outstanding.push_back(what);
  }
  return report;
}

} // namespace kivaro::stand_in
