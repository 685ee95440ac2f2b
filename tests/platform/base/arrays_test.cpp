/*
 * Exercises the growable array template and its ready-made string, pointer, double-word and byte
 * variants. Make fills an int array through Add, a test changes it, and Contents turns it into a
 * vector so that one comparison covers both size and order. The tests move from indexes and sizes
 * to rejected arguments, growth and shrinking, block edits, and calls whose argument lives inside
 * the array being changed.
 */
#include "platform/base/arrays.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Copies the range from GetData to GetData plus GetSize; the end is one past the last element, so
// an array of size 0 gives an empty range. The braces pick the vector's iterator constructor,
// because pointers do not convert to int.
std::vector<int> Contents(const CArray<int, int>& array) {
    return {array.GetData(), array.GetData() + array.GetSize()};
}

CArray<int, int> Make(std::initializer_list<int> values) {
    CArray<int, int> array;
    for (int v : values) {
        array.Add(v);
    }
    return array;
}

} // namespace

TEST(ArraysTest, AddAnswersIndexAndSizesFollow) {
    CArray<int, int> array;
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(array.GetUpperBound(), -1);
    EXPECT_EQ(array.Add(7), 0);
    EXPECT_EQ(array.Add(8), 1);
    EXPECT_EQ(array.GetSize(), 2);
    EXPECT_EQ(array.GetCount(), 2);
    EXPECT_EQ(array.GetUpperBound(), 1);
    EXPECT_FALSE(array.IsEmpty());
    array[0] = 5;
    array.SetAt(1, 6);
    EXPECT_EQ(array.GetAt(0), 5);
    EXPECT_EQ(array.ElementAt(1), 6);
}

// Every access outside the array raises the framework's invalid-argument exception, which a screen's
// handler catches as CException& and ends on.
TEST(ArraysTest, BadIndexRaisesInvalidArgument) {
    // Each access runs against an array of three elements, so 3 is the first index past the end.
    // RemoveAt(2, 2) starts on a valid index but would reach 4. The const auto& parameter is what
    // selects the const operator[].
    const std::vector<std::pair<const char*, std::function<void(CArray<int, int>&)>>> cases = {
        {"GetAt(-1)", [](auto& a) { a.GetAt(-1); }},
        {"GetAt(size)", [](auto& a) { a.GetAt(3); }},
        {"operator[](size)", [](auto& a) { a[3] = 1; }},
        {"const operator[](-1)", [](const auto& a) { (void)a[-1]; }},
        {"ElementAt(size)", [](auto& a) { a.ElementAt(3); }},
        {"SetAt(size)", [](auto& a) { a.SetAt(3, 1); }},
        {"SetAtGrow(-1)", [](auto& a) { a.SetAtGrow(-1, 1); }},
        {"SetSize(-1)", [](auto& a) { a.SetSize(-1); }},
        {"InsertAt(-1)", [](auto& a) { a.InsertAt(-1, 1); }},
        {"InsertAt(count 0)", [](auto& a) { a.InsertAt(0, 1, 0); }},
        {"RemoveAt(size)", [](auto& a) { a.RemoveAt(3); }},
        {"RemoveAt(-1)", [](auto& a) { a.RemoveAt(-1); }},
        {"RemoveAt(past end)", [](auto& a) { a.RemoveAt(2, 2); }},
        {"RemoveAt(count -1)", [](auto& a) { a.RemoveAt(0, -1); }},
    };
    for (const auto& [name, access] : cases) {
        // A fresh array for each case keeps a change made by one access out of the next, and lets
        // the contents be compared after the exception.
        auto array = Make({1, 2, 3});
        bool caught = false;
        try {
            access(array);
        } catch (CInvalidArgException& e) {
            e.Delete();
            caught = true;
        }
        EXPECT_TRUE(caught) << name;
        EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3})) << name << " must leave the array alone";
    }
    try {
        // Make({}) also covers size 0, where index 0 is already past the end. FAIL is reached only
        // if GetAt returns.
        Make({}).GetAt(0);
        FAIL() << "an empty array has no element 0";
    } catch (CException& e) {
        e.Delete();
    }
}

TEST(ArraysTest, SizeChangesZeroNewElements) {
    auto array = Make({4, 5});
    array.SetSize(5);
    EXPECT_EQ(Contents(array), (std::vector<int>{4, 5, 0, 0, 0}));
    // Shrinks to one element although a second argument of 64 is given, so that argument does not
    // add to the size.
    array.SetSize(1, 64);
    EXPECT_EQ(Contents(array), (std::vector<int>{4}));
    for (int i = 0; i < 100; ++i) {
        array.Add(i);
    }
    EXPECT_EQ(array.GetSize(), 101);
    // The 4 kept at index 0 shifts the added values by one: index 100 holds the last i, 99.
    EXPECT_EQ(array[100], 99);
    // Growing from size 101 to hold index 103 makes the size 104 and leaves 101 and 102 as the
    // gap.
    array.SetAtGrow(103, 9);
    EXPECT_EQ(array.GetSize(), 104);
    EXPECT_EQ(array[101], 0);
    EXPECT_EQ(array[103], 9);
    array.RemoveAll();
    EXPECT_TRUE(array.IsEmpty());
}

TEST(ArraysTest, InsertRemoveAppendCopy) {
    auto array = Make({1, 2, 3});
    // The arguments are index, value and repeat count.
    array.InsertAt(1, 9, 2);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 9, 9, 2, 3}));
    array.InsertAt(7, 4); // past the end: the gap is filled with zeros
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 9, 9, 2, 3, 0, 0, 4}));
    array.RemoveAt(1, 2);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 0, 0, 4}));
    // Start 3 plus count 3 equals the size 6, so a removal may reach exactly to the end.
    array.RemoveAt(3, 3);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3}));

    // Append answers the index of the first appended element, which is the old size.
    EXPECT_EQ(array.Append(Make({5, 6})), 3);
    // Appending the array to itself must take the old size of 5 as the count; the result is the
    // five elements twice.
    EXPECT_EQ(array.Append(array), 5);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 5, 6, 1, 2, 3, 5, 6}));

    CArray<int, int> copy;
    copy.Add(42);
    copy.Copy(array);
    EXPECT_EQ(Contents(copy), Contents(array));
    // Copying onto itself must not empty the array before reading from it.
    copy.Copy(copy);
    EXPECT_EQ(Contents(copy), Contents(array));
}

// An element of the array itself may be the value of a call that grows the array: the value must be taken
// before the elements move (AddressSanitizer sees a read of the old block otherwise).
TEST(ArraysTest, OwnElementAsValueSurvivesGrowth) {
    CStringArray names;
    names.Add(u"first entry, long enough to live on the heap");
    for (int i = 0; i < 40; ++i) {
        names.Add(names[0]);
        // Writing three places past the end adds four elements, three of them empty. With the one
        // from Add and the one from InsertAt, a round adds six.
        names.SetAtGrow(names.GetSize() + 3, names[0]);
        names.InsertAt(0, names[names.GetUpperBound()]);
    }
    for (const CString& name : names) {
        EXPECT_TRUE(name.IsEmpty() || name == CString(u"first entry, long enough to live on the heap"));
    }
    EXPECT_EQ(names.GetSize(), 1 + 40 * 6);
}

TEST(ArraysTest, ValueArraysKeepTheirElementTypes) {
    CPtrArray pointers;
    int target = 0;
    pointers.Add(&target);
    EXPECT_EQ(pointers[0], &target);
    CDWordArray words;
    words.Add(0xFFFFFFFF);
    EXPECT_EQ(words[0], 0xFFFFFFFFu);
    CByteArray bytes;
    bytes.SetSize(3);
    // 0xAB is 171, which a signed byte would give back as a negative number.
    bytes[2] = 0xAB;
    EXPECT_EQ(bytes.GetData()[2], 0xAB);
}
