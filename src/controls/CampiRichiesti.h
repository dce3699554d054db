#pragma once

#include <QList>
#include <QString>

#include <functional>

// A field a record cannot be saved without, named as the window's form names it, with the
// message shown as it stands when the field is empty. `quando`, when set, limits the rule to
// the records it accepts, reading the other fields by name.
struct CampoRichiesto
{
    using Valore = std::function<QString(const QString &campo)>;

    QString campo;
    QString messaggio;
    std::function<bool(const Valore &valore)> quando = {};
    // The field holds the record's key: its value is the key as the window formats it, so an
    // entry the format leaves empty counts as empty.
    bool chiave = false;
};

// The first rule the fields break (a field empty once trimmed), in the table's order; nullptr
// when none is broken.
const CampoRichiesto *PrimoCampoRichiestoVuoto(const QList<CampoRichiesto> &regole,
                                               const CampoRichiesto::Valore &valore);
