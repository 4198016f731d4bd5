#include "platform/hotupdate/Runtime.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>

namespace Platform::HotUpdate {
namespace {

std::string FdPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

std::string DlError() {
    const char* e = dlerror();
    return e ? e : "unknown dynamic loader failure";
}

// Closes a module's memfd only once the loader has really let go of the image. An image that
// stays mapped (a module with unique symbols cannot be unloaded) keeps its fd open, because the
// loader matches /proc/self/fd/N by name and would hand back the stale image for a reused N.
void Release(void* handle, int fd) {
    if (handle) dlclose(handle);
    if (fd < 0) return;
    if (void* still = dlopen(FdPath(fd).c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(still);
        return;
    }
    close(fd);
}

#if defined(__x86_64__)
constexpr auto kHostMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr auto kHostMachine = EM_AARCH64;
#else
#error "module images are checked for x86-64 and AArch64 hosts only"
#endif

// The loader maps segments without checking them against the file's size, so a truncated image
// would fault on first access instead of failing to load. This catches damaged bytes only; a
// hostile image is kept out by the integrity check before loading.
std::string CheckImage(std::span<const std::uint8_t> bytes) {
    Elf64_Ehdr h;
    if (bytes.size() < sizeof h) return "not an ELF image";
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return "not an ELF image";
    if (h.e_ident[EI_CLASS] != ELFCLASS64 || h.e_ident[EI_DATA] != ELFDATA2LSB || h.e_machine != kHostMachine)
        return "an ELF image for another machine";
    if (h.e_type != ET_DYN) return "not a shared object";
    if (h.e_phentsize != sizeof(Elf64_Phdr) || h.e_phoff > bytes.size() ||
        (bytes.size() - h.e_phoff) / sizeof(Elf64_Phdr) < h.e_phnum)
        return "program headers lie past the end of the image";
    for (std::size_t i = 0; i < h.e_phnum; ++i) {
        Elf64_Phdr p;
        std::memcpy(&p, bytes.data() + h.e_phoff + i * sizeof p, sizeof p);
        if (p.p_offset > bytes.size() || p.p_filesz > bytes.size() - p.p_offset)
            return "a segment lies past the end of the image";
    }
    return {};
}

[[noreturn]] void Reject(void* handle, int fd, std::string message, std::exception_ptr inner = nullptr) {
    Release(handle, fd);
    throw ModuleLoadException(std::move(message), inner);
}

int WriteSealedImage(std::span<const std::uint8_t> bytes) {
    int fd = memfd_create("qvn-module", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) throw ModuleLoadException(std::string("memfd_create failed: ") + std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string why = std::strerror(errno);
            close(fd);
            throw ModuleLoadException("Cannot write module image: " + why);
        }
        done += static_cast<std::size_t>(n);
    }
    if (fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
        std::string why = std::strerror(errno);
        close(fd);
        throw ModuleLoadException("Cannot seal module image: " + why);
    }
    return fd;
}

// Returns the reason a descriptor is unusable, or "" when it is sound.
std::string Validate(const ModuleDescriptor& d) {
    if (d.AbiVersion != kModuleAbiVersion)
        return "module ABI version " + std::to_string(d.AbiVersion) + ", host supports " +
               std::to_string(kModuleAbiVersion);
    if (d.Name.empty()) return "module has no name";
    std::set<std::string_view> types;
    for (const auto& t : d.Types) {
        if (!types.insert(t.FullName).second) return "type " + t.FullName + " declared twice";
        std::set<std::string_view> methods;
        for (const auto& m : t.Methods) {
            if (!methods.insert(m.Name).second)
                return "method " + m.Name + " declared twice on " + t.FullName;
            if (!m.Body) return "method " + m.Name + " on " + t.FullName + " has no body";
        }
    }
    return {};
}

}  // namespace

// ---- Method / Type / Module

Method::Method(const Type* type, const MethodDescriptor& d)
    : _type(type), _name(d.Name), _takesArguments(d.TakesArguments), _body(d.Body) {}

std::any Method::Invoke(const Arguments& args) const {
    if (!_takesArguments && !args.empty())
        throw ArgumentException("Method " + _name + " on " + _type->FullName() + " takes no arguments, but " +
                                std::to_string(args.size()) + " were given");
    try {
        return _body(args);
    } catch (...) {
        auto inner = std::current_exception();
        throw TargetInvocationException(_type->FullName() + "." + _name + " failed: " + MessageOf(inner),
                                        inner);
    }
}

Type::Type(const Module* module, const TypeDescriptor& d) : _module(module), _fullName(d.FullName) {
    _methods.reserve(d.Methods.size());
    for (const auto& m : d.Methods) _methods.push_back(Method(this, m));
}

const Method* Type::FindMethod(std::string_view name) const noexcept {
    for (const auto& m : _methods)
        if (m.Name() == name) return &m;
    return nullptr;
}

const Method& Type::GetMethod(std::string_view name) const {
    if (const auto* m = FindMethod(name)) return *m;
    throw MissingMethodException("Method " + std::string(name) + " not found on " + _fullName);
}

Module::Module(std::string systemModuleName) : _name(std::move(systemModuleName)) {}

Module::Module(void* handle, int fd, const ModuleDescriptor& descriptor)
    : _name(descriptor.Name), _handle(handle), _fd(fd) {
    _types.reserve(descriptor.Types.size());
    for (const auto& t : descriptor.Types) _types.push_back(std::make_unique<Type>(this, t));
}

Module::~Module() {
    _types.clear();  // the method bodies' code lives in the image: drop them before unloading
    if (_handle) Release(_handle, _fd);
}

const Type* Module::FindType(std::string_view fullName) const noexcept {
    for (const auto& t : _types)
        if (t->FullName() == fullName) return t.get();
    return nullptr;
}

const Type& Module::GetType(std::string_view fullName) const {
    if (const auto* t = FindType(fullName)) return *t;
    throw TypeLoadException("Type " + std::string(fullName) + " not found in module " + _name);
}

// ---- Runtime

Runtime& Runtime::Instance() {
    // Never destroyed: module code may still run during static teardown.
    static Runtime* runtime = new Runtime();
    return *runtime;
}

namespace {
std::atomic<Runtime*> g_current{nullptr};
}  // namespace

Runtime& Runtime::Current() {
    Runtime* r = g_current.load();
    return r ? *r : Instance();
}

Runtime* Runtime::SetCurrent(Runtime* runtime) { return g_current.exchange(runtime); }

Runtime::Runtime(std::vector<std::string> systemModules) {
    for (auto& name : systemModules) RegisterSystemModule(std::move(name));
}

Runtime::~Runtime() {
    while (!_loaded.empty()) _loaded.pop_back();  // newest first
}

void Runtime::RegisterSystemModule(std::string name) {
    std::lock_guard lock(_mutex);
    auto same = [&](const auto& m) { return m->Name() == name; };
    if (std::any_of(_system.begin(), _system.end(), same)) return;
    if (std::any_of(_loaded.begin(), _loaded.end(), same))
        throw InvalidOperationException("Module " + name + " is already loaded");
    _system.push_back(std::make_unique<Module>(std::move(name)));
}

const Module& Runtime::LoadModule(std::span<const std::uint8_t> bytes) {
    if (auto why = CheckImage(bytes); !why.empty())
        throw ModuleLoadException("Cannot load module from " + std::to_string(bytes.size()) +
                                  " bytes: " + why);
    int fd = WriteSealedImage(bytes);
    // dlopen runs the module's constructors, which may call back into the runtime: no lock here.
    void* handle = dlopen(FdPath(fd).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::string why = DlError();
        close(fd);
        throw ModuleLoadException("Cannot load module from " + std::to_string(bytes.size()) +
                                  " bytes: " + why);
    }
    dlerror();
    auto fn = reinterpret_cast<DescriptorFunction>(dlsym(handle, kDescriptorSymbol));
    if (!fn)
        Reject(handle, fd,
               std::string("Module has no descriptor function ") + kDescriptorSymbol + ": " + DlError());
    const ModuleDescriptor* descriptor = nullptr;
    try {
        descriptor = fn();
    } catch (...) {
        auto inner = std::current_exception();
        Reject(handle, fd, "Module descriptor failed: " + MessageOf(inner), inner);
    }
    if (!descriptor) Reject(handle, fd, "Module descriptor function returned no descriptor");
    if (auto why = Validate(*descriptor); !why.empty())
        Reject(handle, fd, "Malformed module descriptor: " + why);

    // Declared before the lock: a rejected duplicate is unloaded after the lock is released,
    // since its destructors may call back into the runtime.
    auto module = std::make_unique<Module>(handle, fd, *descriptor);
    std::lock_guard lock(_mutex);
    auto same = [&](const auto& m) { return m->Name() == module->Name(); };
    if (std::any_of(_system.begin(), _system.end(), same) ||
        std::any_of(_loaded.begin(), _loaded.end(), same))
        throw InvalidOperationException("Module " + module->Name() + " is already loaded");
    _loaded.push_back(std::move(module));
    return *_loaded.back();
}

std::vector<const Module*> Runtime::LoadedModules() const {
    std::lock_guard lock(_mutex);
    std::vector<const Module*> all;
    all.reserve(_system.size() + _loaded.size());
    for (const auto& m : _system) all.push_back(m.get());
    for (const auto& m : _loaded) all.push_back(m.get());
    return all;
}

const Module* Runtime::FindModule(std::string_view simpleName) const {
    std::lock_guard lock(_mutex);
    for (const auto* list : {&_system, &_loaded})
        for (const auto& m : *list)
            if (m->Name() == simpleName) return m.get();
    return nullptr;
}

MetadataResult Runtime::RegisterSupplementaryMetadata(std::span<const std::uint8_t> image,
                                                      MetadataMode mode) {
    if (image.empty()) return MetadataResult::EmptyImage;
    if (mode != MetadataMode::Exact && mode != MetadataMode::Superset) return MetadataResult::UnknownMode;
    auto copy = std::make_shared<const std::vector<std::uint8_t>>(image.begin(), image.end());
    std::lock_guard lock(_mutex);
    _metadata.push_back({mode, std::move(copy)});
    return MetadataResult::Ok;
}

std::vector<MetadataRegistration> Runtime::RegisteredMetadata() const {
    std::lock_guard lock(_mutex);
    return _metadata;
}

}  // namespace Platform::HotUpdate
