/*
 * Checks the helper types beside the async framework: delegates that can hold their target weakly,
 * a dictionary with weak values, a dictionary that is saved as two lists, and enumerator wrappers.
 * The lifetime tests drop the owning pointer at a chosen point and then look at what the helper
 * still sees. Everything runs on the test thread, with no world or executor.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/async/FilterEnumerator.h"
#include "framework/async/SerializableDictionary.h"
#include "framework/async/SerializableVector2.h"
#include "framework/async/TransformEnumerator.h"
#include "framework/async/WeakBase.h"
#include "framework/async/WeakValueDictionary.h"

using namespace async;
using namespace async::utils;
using namespace async::serialization;

namespace {

// Derives from engine::Object, which lets a delegate track it from a raw pointer. Plain lacks that
// base, so it is tracked through a shared_ptr.
struct Receiver : engine::Object {
    int total = 0;
    void Add(int n) { total += n; }
    int Twice(int n) const { return 2 * n; }
};

struct Plain {
    std::string seen;
    void Say(std::string s) { seen += s; }
};

// Shared by several tests in this process, so each one sets it to 0 before counting.
int g_iStaticCalls = 0;
void CountStatic() {
    ++g_iStaticCalls;
}
int Sum(int a, int b) {
    return a + b;
}

TEST(WeakDelegateTest, MethodOfAnEngineObjectIsHeldWeakly) {
    auto r = std::make_unique<Receiver>();
    WeakAction<int> action(r.get(), &Receiver::Add);
    EXPECT_FALSE(action.IsStatic());
    EXPECT_TRUE(action.IsAlive());
    action.Execute(3);
    EXPECT_EQ(r->total, 3);
    r.reset();
    // The delegate was given only a raw pointer, yet it must notice the destruction; otherwise the
    // next Execute would call into freed memory.
    EXPECT_FALSE(action.IsAlive());
    action.Execute(4);  // nothing to call
    Receiver other;
    WeakFunc<int, int> twice(&other, &Receiver::Twice);
    EXPECT_EQ(twice.Execute(5), 10);
}

TEST(WeakDelegateTest, MethodOfASharedObjectIsHeldWeakly) {
    auto p = std::make_shared<Plain>();
    WeakAction<std::string> say(p, &Plain::Say);
    say.Execute("hi");
    EXPECT_EQ(p->seen, "hi");
    // This was the only owner, so the delegate must not have kept the object alive.
    p.reset();
    EXPECT_FALSE(say.IsAlive());
    say.Execute("gone");
}

TEST(WeakDelegateTest, ClosuresAndStaticFunctionsAreHeldStrongly) {
    auto state = std::make_shared<int>(0);
    std::weak_ptr<int> watch = state;
    WeakAction<> closure([state] { ++*state; });
    // Leaves the copy inside the closure as the only owner of the int, so watch shows whether the
    // delegate keeps the closure.
    state.reset();
    EXPECT_TRUE(closure.IsAlive());
    EXPECT_FALSE(watch.expired());  // the closure keeps its captures
    closure.Execute();
    EXPECT_EQ(*watch.lock(), 1);

    WeakAction<> fn(&CountStatic);
    EXPECT_TRUE(fn.IsStatic());
    g_iStaticCalls = 0;
    fn.Execute();
    EXPECT_EQ(g_iStaticCalls, 1);
}

TEST(WeakDelegateTest, OwnerDecidesLivenessForTheStrongModes) {
    auto owner = std::make_unique<Receiver>();
    WeakAction<> fn(owner.get(), &CountStatic);
    auto counted = std::make_shared<int>(0);
    WeakAction<> closure(owner.get(), [counted] { ++*counted; });
    auto other = std::make_shared<Plain>();
    // This form takes an owner, a receiver and a method. Liveness follows the owner, unlike the
    // form without one, where the receiver's end also ends the delegate.
    WeakAction<std::string> bound(owner.get(), other, &Plain::Say);
    EXPECT_TRUE(fn.IsAlive() && closure.IsAlive() && bound.IsAlive());
    other.reset();  // the owner, not the receiver, decides
    EXPECT_TRUE(bound.IsAlive());
    owner.reset();
    // The loop covers the two delegates of the same type; bound takes a string and so has a
    // different type, checked separately.
    for (auto* w : {&fn, &closure}) EXPECT_FALSE(w->IsAlive());
    EXPECT_FALSE(bound.IsAlive());
    g_iStaticCalls = 0;
    fn.Execute();
    closure.Execute();
    EXPECT_EQ(g_iStaticCalls, 0);
    // Together with the static counter this shows that Execute does nothing once the owner is
    // gone, though both functions could still be called.
    EXPECT_EQ(*counted, 0);
    EXPECT_FALSE(fn.IsAlive());  // stays dead
}

TEST(WeakDelegateTest, EqualityAndHash) {
    Receiver a, b;
    // Equality needs the same object and the same method: a1 and a2 match, while b1 differs only
    // in its object. Equal delegates must also hash alike to work as keys.
    WeakAction<int> a1(&a, &Receiver::Add), a2(&a, &Receiver::Add), b1(&b, &Receiver::Add);
    EXPECT_TRUE(a1 == a2);
    EXPECT_EQ(a1.GetHashCode(), a2.GetHashCode());
    EXPECT_EQ(std::hash<WeakBase<void(int)>>()(a1), a1.GetHashCode());
    EXPECT_FALSE(a1 == b1);
    WeakAction<> s1(&CountStatic), s2(&CountStatic);
    EXPECT_TRUE(s1 == s2);
    // Two closures are unequal even when their bodies are the same, but a copied delegate stays
    // equal to its source.
    WeakAction<> c1([] {}), c2([] {});
    WeakAction<> c1copy = c1;
    EXPECT_FALSE(c1 == c2);
    EXPECT_TRUE(c1 == c1copy);
}

TEST(WeakDelegateTest, LooselyTypedExecute) {
    WeakFunc<int, int, int> sum(&Sum);
    // The loose form unpacks each std::any and converts numbers to the parameter type, so the long
    // 3 is accepted for an int and the sum is 5. A wrong argument count and an unconvertible type
    // raise different exceptions.
    EXPECT_EQ(sum.Execute({std::any(2), std::any(3L)}), 5);
    EXPECT_THROW(sum.Execute({std::any(2)}), ArgumentException);
    EXPECT_THROW(sum.Execute({std::any(2), std::any(std::string("x"))}), std::bad_any_cast);
    auto p = std::make_shared<Plain>();
    WeakAction<std::string> say(p, &Plain::Say);
    // A string literal is stored in std::any as const char*, so this call also depends on the
    // conversion to std::string.
    say.Execute({std::any("text")});
    EXPECT_EQ(p->seen, "text");
    WeakFunc<int> dead(std::shared_ptr<Plain>(), [] { return 1; });
    EXPECT_EQ(dead.Execute(), 1);  // an empty owner is no owner
}

using Dict = WeakValueDictionary<std::string, int>;

TEST(WeakValueDictionaryTest, LookupsSeeLiveValuesOnly) {
    Dict d;
    auto one = std::make_shared<int>(1);
    auto two = std::make_shared<int>(2);
    d.Add("one", one);
    d.Add("two", two);
    d.Set("three", std::make_shared<int>(3));  // dies at once
    EXPECT_EQ(*d["one"], 1);
    EXPECT_EQ(d["three"], nullptr);
    EXPECT_EQ(d["absent"], nullptr);
    std::shared_ptr<int> out;
    EXPECT_TRUE(d.TryGetValue("two", out));
    // The key is still stored but its value is dead, which counts as not found. out held "two"
    // from the line before, so the null check proves that a failed lookup clears it.
    EXPECT_FALSE(d.TryGetValue("three", out));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(d.Contains({"one", one}));
    EXPECT_FALSE(d.Contains({"one", two}));
    std::map<std::string, int> live;
    for (const auto& [k, v] : d) live[k] = *v;
    EXPECT_EQ(live, (std::map<std::string, int>{{"one", 1}, {"two", 2}}));
    // begin and end come from two separate Keys() calls, so iterators of different views on one
    // dictionary must be comparable.
    std::vector<std::string> keys(d.Keys().begin(), d.Keys().end());
    EXPECT_EQ(keys.size(), 2u);
    // Counting is refused, as the number of live values can change whenever an outside owner lets
    // go.
    EXPECT_THROW(d.Count(), NotSupportedException);
    EXPECT_THROW(d.Keys().Count(), NotSupportedException);
    EXPECT_THROW(d.Values().Clear(), NotSupportedException);
    EXPECT_TRUE(d.Keys().IsReadOnly());
    // A key of the wrong type gives an empty answer instead of an exception.
    EXPECT_FALSE(d.GetObject(std::any(42)).has_value());
    EXPECT_FALSE(d.ContainsObject(std::any(42)));
    EXPECT_TRUE(d.ContainsObject(std::any(std::string("one"))));
    EXPECT_TRUE(
        d.Remove(std::pair<std::string, std::shared_ptr<int>>{"one", two}));  // value not compared
    EXPECT_FALSE(d.ContainsKey("one"));
}

TEST(WeakValueDictionaryTest, DuplicateRules) {
    Dict d;
    auto live = std::make_shared<int>(1);
    d.Add("live", live);
    // The only owner is a temporary, so the entry is dead at once. Its key may then be added
    // again, whereas a key with a live value may not.
    d.Add("dead", std::make_shared<int>(2));
    try {
        d.Add("live", std::make_shared<int>(3));
        FAIL() << "no error";
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "An item with the same key has already been added.");
    }
    auto again = std::make_shared<int>(4);
    EXPECT_NO_THROW(d.Add("dead", again));
    EXPECT_EQ(*d["dead"], 4);

    // The map is ordered, so the valid "fresh" comes before the duplicate "live". Adding while
    // checking would leave "fresh" behind, so the whole batch has to be checked first. Its value
    // is alive, so a null lookup can only mean it was never added.
    std::map<std::string, std::shared_ptr<int>> batch{{"fresh", live}, {"live", live}};
    EXPECT_THROW(d.AddRange(batch), ArgumentException);
    EXPECT_EQ(d["fresh"], nullptr);  // nothing was added
    const std::map<std::string, std::shared_ptr<int>>* none = nullptr;
    try {
        d.AddRange(none);
        FAIL() << "no error";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "items");
    }

    // A pointer key type is needed to pass a null key at all.
    WeakValueDictionary<const char*, int> pointers;
    try {
        pointers.Add(nullptr, live);
        FAIL() << "no error";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "key");
    }
}

// The sweep runs at the check that brings the count to entries + 500.
TEST(WeakValueDictionaryTest, SweepInterval) {
    for (int entries : {10, 1000}) {
        SCOPED_TRACE(entries);
        Dict d;
        std::vector<std::shared_ptr<int>> keep;
        for (int i = 0; i < entries; ++i) {
            auto v = std::make_shared<int>(i);
            // Only even values get a lasting owner; the others die at the end of each pass,
            // leaving 5 of 10 or 500 of 1000 alive.
            if (i % 2 == 0)
                keep.push_back(v);
            d.Set(std::to_string(i), v);
        }
        int due = entries + Dict::MIN_CLEANUP_INTERVAL;
        // Makes one check fewer than needed: for 10 entries due is 510 and the loop makes 509. The
        // Set calls above must not count, or the sweep would come early.
        for (int op = 1; op < due; ++op) d.ContainsKey("0");
        EXPECT_EQ(d.Sweeps(), 0);
        // InnerCount includes dead entries, so it still equals the number added until the sweep
        // removes them.
        EXPECT_EQ(d.InnerCount(), static_cast<size_t>(entries));
        d.ContainsKey("0");
        EXPECT_EQ(d.Sweeps(), 1);
        EXPECT_EQ(d.InnerCount(), keep.size());
    }
}

TEST(SerializableDictionaryTest, SaveAndLoad) {
    SerializableDictionary<std::string, int> d;
    d["a"] = 1;
    d["b"] = 2;
    d.OnBeforeSerialize();
    // The lists are parallel: the same index in both belongs to one entry.
    EXPECT_EQ(*d.m_keys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(*d.m_values, (std::vector<int>{1, 2}));

    SerializableDictionary<std::string, int> loaded;
    loaded.m_keys = std::vector<std::string>{"x", "y", "x"};
    loaded.m_values = std::vector<int>{1, 2, 3};
    loaded.OnAfterDeserialize();
    EXPECT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded["x"], 3);  // a repeated key keeps the last value
    // A successful load drops the lists, while the mismatched load below leaves both its entries
    // and its lists untouched.
    EXPECT_FALSE(loaded.m_keys.has_value());

    SerializableDictionary<std::string, int> mismatched;
    mismatched["keep"] = 9;
    mismatched.m_keys = std::vector<std::string>{"p", "q"};
    mismatched.m_values = std::vector<int>{1};
    mismatched.OnAfterDeserialize();
    EXPECT_EQ(mismatched.size(), 1u);
    EXPECT_EQ(mismatched["keep"], 9);
    EXPECT_TRUE(mismatched.m_keys.has_value());

    // The storage type wraps each value in a data member, so the saved list holds wrappers and not
    // bare vectors.
    struct PointStorage : Storage<SerializableVector2> {};
    SerializableDictionary<int, SerializableVector2, PointStorage> points;
    points.CopyFrom(std::map<int, SerializableVector2>{{1, {1.5f, 2}}});
    points.OnBeforeSerialize();
    EXPECT_EQ((*points.m_values)[0].data, SerializableVector2(1.5f, 2));
    // Empties the entries but not the saved lists, so the load on the next line can rebuild them.
    points.clear();
    points.OnAfterDeserialize();
    EXPECT_EQ(points[1].ToString(), "[1.5, 2]");
    engine::Vec2 v = points[1];
    EXPECT_FLOAT_EQ(v.x, 1.5f);
}

TEST(EnumeratorTest, FilterAndTransform) {
    auto source = std::make_shared<VectorEnumerator<int>>(std::vector<int>{1, 2, 3, 4, 5, 6});
    FilterEnumerator<int> even(source, [](const int& n) { return n % 2 == 0; });
    std::vector<int> seen;
    while (even.MoveNext()) seen.push_back(even.Current());
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 6}));
    // Has to rewind the source too: it was exhausted by the loop, and the next match must be 2
    // again.
    even.Reset();
    ASSERT_TRUE(even.MoveNext());
    EXPECT_EQ(even.Current(), 2);

    auto numbers = std::make_shared<VectorEnumerator<int>>(std::vector<int>{1, 2});
    TransformEnumerator<int, std::string> text(
        numbers, [](const int& n) { return "#" + std::to_string(n); });
    ASSERT_TRUE(text.MoveNext());
    EXPECT_EQ(text.Current(), "#1");
    text.Dispose();
    // A second Dispose must be harmless, and MoveNext afterwards returns false.
    text.Dispose();
    EXPECT_FALSE(text.MoveNext());
    // text had already moved the source to 1, so without the reset this step would give 2.
    ASSERT_TRUE(numbers->MoveNext());  // disposal reset the source
    EXPECT_EQ(numbers->Current(), 1);
}

}  // namespace
