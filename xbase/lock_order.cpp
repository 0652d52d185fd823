#include "xbase/lock_order.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace xb {
namespace {

struct Class {
    LockClass kind;
    std::string table;   // the file name, upper case, without its folder
    bool operator<(const Class& o) const { return std::tie(kind, table) < std::tie(o.kind, o.table); }
    bool operator==(const Class& o) const { return kind == o.kind && table == o.table; }
};

struct Held {
    const void* holder;
    Class cls;
    std::uint32_t record;
};

struct State {
    std::mutex mutex;
    LockOrderHandler handler;
    std::map<std::thread::id, std::vector<Held>> held;
    std::map<Class, std::set<Class>> after;         // taken while the key was held
    std::set<std::pair<Class, Class>> reported;      // each wrong pair told once
};

std::atomic<bool> checking{false};
thread_local bool aside = false;

State& state()
{
    static State* s = new State;   // outlives every handle closed at exit
    return *s;
}

Class classOf(LockClass kind, const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {kind, std::move(name)};
}

std::string nameOf(const Class& c)
{
    switch (c.kind) {
    case LockClass::Record:
        return c.table + " record lock";
    case LockClass::File:
        return c.table + " file lock";
    case LockClass::Append:
        return c.table + " append (header lock)";
    }
    return c.table;
}

// A path of "taken after" steps from `from` to `to`, empty when there is none.
std::vector<Class> pathBetween(const State& s, const Class& from, const Class& to)
{
    std::map<Class, Class> cameFrom;
    std::vector<Class> todo{from};
    std::set<Class> seen{from};
    while (!todo.empty()) {
        const Class at = todo.back();
        todo.pop_back();
        if (at == to) {
            std::vector<Class> path{to};
            for (Class c = to; !(c == from); c = cameFrom.at(c))
                path.push_back(cameFrom.at(c));
            std::reverse(path.begin(), path.end());
            return path;
        }
        const auto next = s.after.find(at);
        if (next == s.after.end())
            continue;
        for (const Class& n : next->second)
            if (seen.insert(n).second) {
                cameFrom.emplace(n, at);
                todo.push_back(n);
            }
    }
    return {};
}

} // namespace

void setLockOrderCheck(LockOrderHandler handler)
{
    State& s = state();
    const std::lock_guard<std::mutex> hold(s.mutex);
    checking.store(static_cast<bool>(handler));
    s.handler = std::move(handler);
}

bool lockOrderChecked()
{
    return checking.load(std::memory_order_relaxed);
}

LockOrderHandler exchangeLockOrderHandler(LockOrderHandler handler)
{
    State& s = state();
    const std::lock_guard<std::mutex> hold(s.mutex);
    std::swap(s.handler, handler);
    return handler;
}

LockOrderAside::LockOrderAside() : outer_(aside)
{
    aside = true;
}

LockOrderAside::~LockOrderAside()
{
    aside = outer_;
}

void resetLockOrder()
{
    State& s = state();
    const std::lock_guard<std::mutex> hold(s.mutex);
    s.after.clear();
    s.reported.clear();
}

namespace lock_order {

void before(LockClass kind, const std::string& path)
{
    if (!lockOrderChecked() || aside)
        return;
    State& s = state();
    const Class taking = classOf(kind, path);
    std::vector<std::string> reports;
    LockOrderHandler handler;
    {
        const std::lock_guard<std::mutex> hold(s.mutex);
        const auto mine = s.held.find(std::this_thread::get_id());
        if (mine == s.held.end())
            return;
        for (const Held& h : mine->second) {
            // Locks of one table among themselves are the engine's own affair: a file
            // lock covers its records and appends, and a handle appends or locks one
            // record at a time.
            if (h.cls.table == taking.table)
                continue;
            std::string why;
            if (static_cast<int>(taking.kind) < static_cast<int>(h.cls.kind)) {
                why = "the order is record locks, then file locks, then appends";
            } else if (const std::vector<Class> ring = pathBetween(s, taking, h.cls); !ring.empty()) {
                why = "this process took them the other way before:";
                for (std::size_t i = 0; i < ring.size(); ++i)
                    why += (i ? " -> " : " ") + nameOf(ring[i]);
            }
            if (why.empty()) {
                s.after[h.cls].insert(taking);
                continue;
            }
            if (s.reported.insert({h.cls, taking}).second)
                reports.push_back("lock order: " + nameOf(taking) + " taken while holding " + nameOf(h.cls) + "; "
                                  + why);
        }
        if (!reports.empty())
            handler = s.handler;
    }
    if (handler)
        for (const std::string& r : reports)
            handler(r);
}

void taken(const void* holder, LockClass kind, const std::string& path, std::uint32_t record)
{
    if (!lockOrderChecked() || aside)
        return;
    State& s = state();
    const std::lock_guard<std::mutex> hold(s.mutex);
    s.held[std::this_thread::get_id()].push_back({holder, classOf(kind, path), record});
}

void released(const void* holder, LockClass kind, std::uint32_t record)
{
    if (!lockOrderChecked())
        return;
    State& s = state();
    const std::lock_guard<std::mutex> hold(s.mutex);
    for (auto& [thread, locks] : s.held) {
        const auto it = std::find_if(locks.rbegin(), locks.rend(), [&](const Held& h) {
            return h.holder == holder && h.cls.kind == kind && (kind != LockClass::Record || h.record == record);
        });
        if (it != locks.rend()) {
            locks.erase(std::next(it).base());
            return;
        }
    }
}

void forget(const void* holder)
{
    if (!lockOrderChecked())
        return;
    State& s = state();
    const std::lock_guard<std::mutex> hold(s.mutex);
    for (auto& [thread, locks] : s.held)
        std::erase_if(locks, [&](const Held& h) { return h.holder == holder; });
}

} // namespace lock_order

} // namespace xb
