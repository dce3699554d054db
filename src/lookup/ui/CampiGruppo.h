#pragma once

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

// The merchandise group and subgroup of a print selection, each code with its description box. F4 on either opens
// the group lookup, whose answer (the group, a blank, the subgroup) fills both.
struct Q_DECL_EXPORT CampiGruppo
{
    QLineEdit *gruppo = nullptr;
    QLineEdit *descrizioneGruppo = nullptr;
    QLineEdit *sottogruppo = nullptr;
    QLineEdit *descrizioneSottogruppo = nullptr;
    // The group's description (empty subgroup) or the subgroup's; nothing when unknown.
    std::function<std::optional<QString>(const QString &gruppo, const QString &sottogruppo)> descrivi;

    // An unknown group is told and refused with its code selected; an unknown subgroup is told and emptied.
    bool validaGruppo() const;
    bool validaSottogruppo() const;
    // The lookup; afterwards the group field has the focus (its text selected when `seleziona`).
    void cerca(bool seleziona) const;
};
