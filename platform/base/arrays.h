// The framework's growable arrays: contiguous elements addressed by an index, where an index outside the
// array raises CInvalidArgException (the screens' handlers end quietly on it).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/exceptions.h"
#include "platform/base/wintypes.h"

#include <algorithm>
#include <type_traits>
#include <vector>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
    static_assert(!std::is_same_v<TYPE, bool>, "std::vector<bool> is not contiguous");

public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_data.empty(); }

    // New elements are value-initialised (zero for plain data). growBy > 0 makes the array grow by at
    // least that many elements whenever it needs more room; -1 keeps the current step.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
        if (newSize < 0) {
            AfxThrowInvalidArgException();
        }
        if (growBy >= 0) {
            m_growBy = growBy;
        }
        if (newSize == 0) {
            // An emptied array gives its memory back, as the framework's does.
            std::vector<TYPE>().swap(m_data);
            return;
        }
        Reserve(newSize);
        m_data.resize(static_cast<std::size_t>(newSize));
    }
    void RemoveAll() { SetSize(0); }

    TYPE& ElementAt(INT_PTR index) { return m_data[Checked(index)]; }
    const TYPE& ElementAt(INT_PTR index) const { return m_data[Checked(index)]; }
    TYPE& GetAt(INT_PTR index) { return m_data[Checked(index)]; }
    const TYPE& GetAt(INT_PTR index) const { return m_data[Checked(index)]; }
    TYPE& operator[](INT_PTR index) { return m_data[Checked(index)]; }
    const TYPE& operator[](INT_PTR index) const { return m_data[Checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE value) { m_data[Checked(index)] = value; }

    // Stores the value at the index, growing the array when the index lies beyond its end.
    void SetAtGrow(INT_PTR index, ARG_TYPE value) {
        if (index < 0) {
            AfxThrowInvalidArgException();
        }
        if (index >= GetSize()) {
            TYPE copy(value); // the value may be an element of this array, which the growth moves
            SetSize(index + 1);
            m_data[static_cast<std::size_t>(index)] = std::move(copy);
            return;
        }
        m_data[static_cast<std::size_t>(index)] = value;
    }

    // Appends the value and answers its index.
    INT_PTR Add(ARG_TYPE value) {
        Reserve(GetSize() + 1);
        m_data.push_back(value);
        return GetSize() - 1;
    }

    // Appends the other array's elements and answers the index of the first of them.
    INT_PTR Append(const CArray& other) {
        const INT_PTR first = GetSize();
        Reserve(first + other.GetSize());
        if (&other == this) {
            for (INT_PTR i = 0; i < first; ++i) {
                m_data.push_back(m_data[static_cast<std::size_t>(i)]);
            }
        } else {
            m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        }
        return first;
    }

    void Copy(const CArray& other) {
        if (&other != this) {
            m_data = other.m_data;
        }
    }

    // Inserts count copies of the value before the index; an index at or past the end first grows the
    // array to the index.
    void InsertAt(INT_PTR index, ARG_TYPE value, INT_PTR count = 1) {
        if (index < 0 || count <= 0) {
            AfxThrowInvalidArgException();
        }
        TYPE copy(value); // the value may be an element of this array, which the insertion moves
        if (index > GetSize()) {
            SetSize(index);
        }
        Reserve(GetSize() + count);
        m_data.insert(m_data.begin() + index, static_cast<std::size_t>(count), copy);
    }

    void RemoveAt(INT_PTR index, INT_PTR count = 1) {
        if (index < 0 || count < 0 || count > GetSize() - index) {
            AfxThrowInvalidArgException();
        }
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }

    TYPE* GetData() { return m_data.data(); }
    const TYPE* GetData() const { return m_data.data(); }

    auto begin() { return m_data.begin(); }
    auto end() { return m_data.end(); }
    auto begin() const { return m_data.begin(); }
    auto end() const { return m_data.end(); }

private:
    std::size_t Checked(INT_PTR index) const {
        if (index < 0 || index >= GetSize()) {
            AfxThrowInvalidArgException();
        }
        return static_cast<std::size_t>(index);
    }

    // Makes room for size elements, by at least the caller's growth step.
    void Reserve(INT_PTR size) {
        const auto wanted = static_cast<std::size_t>(size);
        if (wanted <= m_data.capacity() || m_growBy <= 0) {
            return;
        }
        m_data.reserve(std::max(
            {wanted, m_data.capacity() + static_cast<std::size_t>(m_growBy), m_data.capacity() * 2}));
    }

    std::vector<TYPE> m_data;
    INT_PTR m_growBy = -1;
};

using CPtrArray = CArray<void*, void*>;
using CDWordArray = CArray<DWORD, DWORD>;
using CWordArray = CArray<WORD, WORD>;
using CByteArray = CArray<BYTE, BYTE>;
using CUIntArray = CArray<UINT, UINT>;
using CStringArray = CArray<CString, const CString&>;
