#pragma once
// Drop-down lists whose entries carry a record ID as 32-bit item data, kept in
// the order the entries were added.

#include <QComboBox>

inline void AddChoice(QComboBox* box, const QString& text, qint32 id)
{
    box->addItem(text, QVariant::fromValue<qint32>(id));
}

// Item data of the entry at index (the chosen one when -1); 0 when none.
inline qint32 ChoiceData(const QComboBox* box, int index = -1)
{
    const int i = index < 0 ? box->currentIndex() : index;
    return i < 0 ? 0 : box->itemData(i).value<qint32>();
}
