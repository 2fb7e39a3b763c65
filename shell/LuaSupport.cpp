#include "shell/LuaSupport.h"

#include <cfloat>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "core/Assert.h"

namespace LuaSupport {

namespace {

// The error object of a stop (PushStop).
char stopMark = 0;

constexpr std::uintptr_t ALIGNMENT = 16;

// Distance of every block from a block that malloc would return, chosen so that the payload of a
// userdata, which follows Lua's header, lands on an ALIGNMENT boundary.
std::size_t blockShift = 0;

// Instructions are counted in steps of this many; the hook costs nothing between them.
constexpr int HOOK_STEP = 10000;
long long instructionLimit = DEFAULT_INSTRUCTION_LIMIT;
long long instructionsRun = 0;
int callDepth = 0;

std::size_t memoryLimit = DEFAULT_MEMORY_LIMIT;
std::size_t memoryInUse = 0;
// A growth past the limit is refused once; Lua then collects its garbage and asks again. The
// request waiting for that second try:
const void* retryBlock = nullptr;
std::size_t retrySize = 0;
// Set when the second try is refused too: from then on every growth of the call is refused and
// every instruction raises the stop, so that pcall does not get past it.
bool memoryRefused = false;
// A growth was refused in this call (the place is in refusedAt).
bool memoryLimitHit = false;
// Where the script stood at the refusal ("main.lua:12"), found without allocating.
char refusedAt[128] = {};
// The state whose stack tells where a refusal happened (its own blocks are counted from the start).
lua_State* limitedState = nullptr;

void CountInstructions(lua_State* L, lua_Debug* ar);

// The innermost script function on the state's stack as "source:line"; empty when there is none.
// Reads the stack only: lua_getstack and lua_getinfo with "Sl" allocate nothing.
void NoteRefusalPlace() {
    refusedAt[0] = 0;
    if (limitedState == nullptr) return;
    lua_Debug ar;
    for (int level = 0; lua_getstack(limitedState, level, &ar) != 0; ++level) {
        if (lua_getinfo(limitedState, "Sl", &ar) == 0 || ar.currentline < 0) continue;
        std::snprintf(refusedAt, sizeof refusedAt, "%s:%d", ar.short_src, ar.currentline);
        return;
    }
}

// Runs inside the interpreter: holds no object with a destructor. A block that grows past the
// limit during a call of the program's is refused; Lua then collects its garbage, tries once more
// and ends the call with a memory error. Shrinking never fails.
void* ShiftedAlloc(void*, void* block, std::size_t oldSize, std::size_t newSize) {
    char* base = block ? static_cast<char*>(block) - blockShift : nullptr;
    // Without a block, oldSize tells the kind of object, not a size.
    const std::size_t held = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(base);
        memoryInUse -= held;
        return nullptr;
    }
    if (newSize > held && callDepth > 0) {
        if (memoryRefused) return nullptr;
        if (memoryInUse - held + newSize > memoryLimit) {
            if (block == retryBlock && newSize == retrySize) {
                memoryRefused = true;
                if (limitedState != nullptr) lua_sethook(limitedState, &CountInstructions, LUA_MASKCOUNT, 1);
            } else {
                NoteRefusalPlace();
                retryBlock = block;
                retrySize = newSize;
                memoryLimitHit = true;
            }
            return nullptr;
        }
        retryBlock = nullptr;
        retrySize = 0;
    }
    char* result = static_cast<char*>(std::realloc(base, newSize + blockShift));
    if (result == nullptr) return nullptr;
    memoryInUse = memoryInUse - held + newSize;
    return result + blockShift;
}

std::size_t MeasureShift() {
    blockShift = 0;
    const std::size_t inUse = memoryInUse;
    lua_State* probe = lua_newstate(&ShiftedAlloc, nullptr);
    if (probe == nullptr) {
        return 0;
    }
    const auto payload = reinterpret_cast<std::uintptr_t>(lua_newuserdata(probe, 1));
    lua_close(probe);
    memoryInUse = inUse;
    // malloc's blocks lie on ALIGNMENT boundaries, so the payload's offset is its remainder.
    return static_cast<std::size_t>((ALIGNMENT - payload % ALIGNMENT) % ALIGNMENT);
}

// Runs inside the interpreter: holds no object with a destructor, as lua_error leaves by longjmp.
void CountInstructions(lua_State* L, lua_Debug* ar) {
    if (callDepth == 0) return;  // not a call of the program's (a test's own)
    if (memoryRefused) {
        // The stop's message is put in place by ProtectedCall; raising it here takes no memory.
        lua_pushnil(L);
        lua_error(L);
    }
    instructionsRun += lua_gethookcount(L);
    if (instructionsRun <= instructionLimit) {
        // A coroutine stopped in an earlier call counts in steps again.
        if (lua_gethookcount(L) != HOOK_STEP) lua_sethook(L, &CountInstructions, LUA_MASKCOUNT, HOOK_STEP);
        return;
    }
    // From now on every instruction raises it again, so a script that catches it with pcall still
    // ends: the instruction after the pcall raises it in the caller.
    lua_sethook(L, &CountInstructions, LUA_MASKCOUNT, 1);
    lua_getinfo(L, "Sl", ar);
    lua_pushfstring(L, "%s:%d: the script ran past its limit of %d instructions and is stopped", ar->short_src,
                    ar->currentline, static_cast<int>(instructionLimit));
    lua_error(L);
}

int Panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    ReportError(std::string("Unprotected script error: ") + (message ? message : "?"));
    return 0;
}

// Runs inside lua_pcall: arguments 1 = the call record. Holds no object with a destructor.
struct CallRecord {
    const char* name = nullptr;
    const CallArgument* argument = nullptr;
    int results = 0;
};

int CallGlobalBody(lua_State* L) {
    const auto* call = static_cast<const CallRecord*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    lua_getglobal(L, call->name);
    int arguments = 0;
    switch (call->argument->kind) {
        case CallArgument::Kind::String:
            lua_pushlstring(L, call->argument->text, call->argument->length);
            arguments = 1;
            break;
        case CallArgument::Kind::Number:
            lua_pushnumber(L, call->argument->number);
            arguments = 1;
            break;
        case CallArgument::Kind::None:
            break;
    }
    lua_call(L, arguments, call->results);
    return call->results;
}

}  // namespace

lua_State* NewState() {
    static const std::size_t shift = MeasureShift();
    blockShift = shift;
    lua_State* L = lua_newstate(&ShiftedAlloc, nullptr);
    Assert(L != NULL);
    if (L != nullptr) {
        limitedState = L;
        lua_atpanic(L, &Panic);
        lua_sethook(L, &CountInstructions, LUA_MASKCOUNT, HOOK_STEP);
    }
    return L;
}

void SetInstructionLimit(long long limit) { instructionLimit = limit; }

void SetMemoryLimit(std::size_t bytes) { memoryLimit = bytes; }

std::size_t MemoryInUse() { return memoryInUse; }

int ProtectedCall(lua_State* L, int arguments, int results) {
    if (callDepth == 0) {
        instructionsRun = 0;
        memoryRefused = false;
        memoryLimitHit = false;
        retryBlock = nullptr;
        lua_sethook(L, &CountInstructions, LUA_MASKCOUNT, HOOK_STEP);
    }
    ++callDepth;
    const int status = lua_pcall(L, arguments, results, 0);
    --callDepth;
    if (memoryRefused ? status != LUA_OK : status == LUA_ERRMEM && memoryLimitHit) {
        // The interpreter's "not enough memory" becomes the limit's own message; it is pushed
        // while nothing is refused.
        lua_pop(L, 1);
        const int depth = callDepth;
        callDepth = 0;
        lua_pushfstring(L, "%s%sthe script went past its limit of %d MB of memory and is stopped", refusedAt,
                        refusedAt[0] != 0 ? ": " : "", static_cast<int>(memoryLimit / (1024 * 1024)));
        callDepth = depth;
    }
    return status;
}

void OpenLibraries(lua_State* L) {
    static const luaL_Reg libraries[] = {
        {"_G", luaopen_base},
        {LUA_COLIBNAME, luaopen_coroutine},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
    };
    for (const luaL_Reg& library : libraries) {
        luaL_requiref(L, library.name, library.func, 1);
        lua_pop(L, 1);
    }
}

CallArgument StringArgument(const std::string& text) {
    CallArgument argument;
    argument.kind = CallArgument::Kind::String;
    argument.text = text.data();
    argument.length = text.size();
    return argument;
}

CallArgument NumberArgument(float value) {
    CallArgument argument;
    argument.kind = CallArgument::Kind::Number;
    argument.number = value;
    return argument;
}

bool CallGlobal(lua_State* L, const std::string& name, const CallArgument& argument, int results,
                std::string* error) {
    CallRecord call;
    call.name = name.c_str();
    call.argument = &argument;
    call.results = results;
    if (!lua_checkstack(L, 2 + results)) {
        *error = "stack overflow";
        return false;
    }
    lua_pushcfunction(L, &CallGlobalBody);
    lua_pushlightuserdata(L, &call);
    if (ProtectedCall(L, 1, results) != LUA_OK) {
        if (IsStop(L, -1)) {
            lua_pop(L, 1);
            error->clear();
        } else {
            *error = PopErrorText(L);
        }
        return false;
    }
    return true;
}

void PushStop(lua_State* L) { lua_pushlightuserdata(L, &stopMark); }

bool IsStop(lua_State* L, int index) { return lua_touserdata(L, index) == &stopMark; }

std::string PopErrorText(lua_State* L) {
    std::string text;
    if (const char* message = lua_tostring(L, -1)) {
        text = message;
    } else {
        text = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    }
    lua_pop(L, 1);
    return text;
}

float ToFloat(double value) {
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

}  // namespace LuaSupport
