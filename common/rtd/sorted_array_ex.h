#pragma once
// CSortedArrayEx: an array of record pointers kept in the order of a compare class, found by
// binary search. The array holds pointers only; who owns the records is the caller's business
// (the topic table borrows them, a period record owns its topics).
//
// OrderedInsert of a key that is already present overwrites that element and hands the element
// it displaced back to the caller, who decides whether to free it: a silently dropped pointer
// would leak, or leave a record that nobody disconnects.

#include <vector>

template <class T, class Compare>
class CSortedArrayEx {
  public:
    int GetSize() const { return static_cast<int>(m_data.size()); }
    bool IsEmpty() const { return m_data.empty(); }
    T* GetAt(int position) const { return m_data[static_cast<std::size_t>(position)]; }
    T* operator[](int position) const { return GetAt(position); }

    // The position of the element whose key equals the key record's; -1 when there is none.
    int Find(const T* key) const {
        int low = 0;
        int high = GetSize() - 1;
        while (low <= high) {
            const int middle = low + (high - low) / 2;
            const int order = Compare::Compare(m_data[static_cast<std::size_t>(middle)], key);
            if (order == 0) return middle;
            if (order < 0)
                low = middle + 1;
            else
                high = middle - 1;
        }
        return -1;
    }

    // Inserts in key order and returns the record's position. On an equal key the element there
    // is overwritten; the displaced element is written to *displaced (null when none).
    int OrderedInsert(T* record, T** displaced = nullptr) {
        if (displaced) *displaced = nullptr;
        int low = 0;
        int high = GetSize() - 1;
        while (low <= high) {
            const int middle = low + (high - low) / 2;
            const int order = Compare::Compare(m_data[static_cast<std::size_t>(middle)], record);
            if (order == 0) {
                if (displaced) *displaced = m_data[static_cast<std::size_t>(middle)];
                m_data[static_cast<std::size_t>(middle)] = record;
                return middle;
            }
            if (order < 0)
                low = middle + 1;
            else
                high = middle - 1;
        }
        m_data.insert(m_data.begin() + low, record);
        return low;
    }

    // Removes one element; the elements after it move down. A position outside the array is
    // refused (nothing changes).
    void RemoveAt(int position) {
        if (position < 0 || position >= GetSize()) return;
        m_data.erase(m_data.begin() + position);
    }
    void RemoveAll() { m_data.clear(); }
    // Releases the storage too.
    void FreeStorage() { std::vector<T*>().swap(m_data); }

    typename std::vector<T*>::const_iterator begin() const { return m_data.begin(); }
    typename std::vector<T*>::const_iterator end() const { return m_data.end(); }

  private:
    std::vector<T*> m_data;
};
