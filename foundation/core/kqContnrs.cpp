/*
 * Thin wrappers over QList: an int list whose lookups report -1 for a missing value, and a string
 * stack that asserts it is not empty before reading its top.
 */
#include "foundation/core/kqContnrs.h"

int TIntegerList::Add(int AValue)
{
    FItems.append(AValue);
    return static_cast<int>(FItems.size()) - 1;
}

void TIntegerList::AddArray(const QList<int> &AValues)
{
    FItems.append(AValues);
}

int TIntegerList::GetItem(int AIndex) const
{
    KQ_ASSERT(AIndex >= 0 && AIndex < GetCount());
    return FItems[AIndex];
}

int TIntegerList::IndexOf(int AValue) const
{
    return static_cast<int>(FItems.indexOf(AValue));
}

// Removes only the first match and returns its former index, or -1 when the value is absent.
int TIntegerList::Remove(int AValue)
{
    const int index = IndexOf(AValue);
    if (index >= 0)
        FItems.removeAt(index);
    return index;
}

QString TStringStack::Peek() const
{
    KQ_ASSERT(!FItems.isEmpty());
    return FItems.last();
}

QString TStringStack::Pop()
{
    const QString top = Peek();
    FItems.removeLast();
    return top;
}
