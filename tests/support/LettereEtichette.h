#pragma once

#include "controls/ui/PrecedenzaAcceleratore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>

// The lettered labels of the fields the window shows now, each checked at the keyboard: its
// letter has that label as its one target in the window, and Alt with it puts the focus in the
// label's own field. Returns what fails, one "label: what" a label.
inline QStringList difettiLettereEtichette(QWidget *finestra)
{
    QStringList difetti;
    for (QLabel *l : finestra->findChildren<QLabel *>()) {
        QWidget *campo = l->buddy();
        const QKeySequence lettera = QKeySequence::mnemonic(l->text());
        if (!l->isVisible() || !campo || !campo->isVisible() || !campo->isEnabled() || lettera.isEmpty())
            continue;
        const QKeyCombination tasto(lettera[0].key());
        const QList<QWidget *> bersagli = BersagliLettera(finestra, tasto);
        if (bersagli != QList<QWidget *>{l}) {
            QStringList nomi;
            for (QWidget *w : bersagli)
                nomi << w->objectName();
            difetti << l->objectName() + QStringLiteral(": letter shared with ") + nomi.join(u',');
            continue;
        }
        QWidget *da = QApplication::focusWidget() ? QApplication::focusWidget() : finestra;
        QTest::keyClick(da, tasto.key(), Qt::AltModifier);
        QWidget *ora = QApplication::focusWidget();
        if (!ora || (ora != campo && !campo->isAncestorOf(ora) && campo->focusProxy() != ora))
            difetti << l->objectName() + QStringLiteral(": focus in ")
                           + (ora ? ora->objectName() : QStringLiteral("-"));
    }
    return difetti;
}

// The labels of the shown, open fields that carry no Alt letter: the keyboard has no way to them
// but Tab. Free captions the company names ("lblLibero..."), a bare separator ("/" between a number
// and its series) and read-only boxes aside, and less those the window ran out of letters for.
inline QStringList etichetteSenzaLettera(QWidget *finestra, const QStringList &esclusi = {})
{
    QStringList senza;
    for (QLabel *l : finestra->findChildren<QLabel *>()) {
        QWidget *campo = l->buddy();
        const QString t = l->text();
        const bool haLettere = std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetterOrNumber(); });
        if (!l->isVisible() || !campo || !campo->isVisible() || !campo->isEnabled() || !haLettere
            || campo->focusPolicy() == Qt::NoFocus || l->objectName().startsWith(QLatin1String("lblLibero"))
            || esclusi.contains(l->objectName()))
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(campo); e && e->isReadOnly())
            continue;
        if (QKeySequence::mnemonic(t).isEmpty())
            senza << l->objectName();
    }
    return senza;
}

// The window's shown check boxes and option buttons, each checked at the keyboard: it has a
// letter, the letter has the box as its one target in the window, and Alt with it ticks (or
// unticks) the box, which is then set back. Returns what fails, one "box: what" a box.
inline QStringList difettiLettereCaselle(QWidget *finestra)
{
    QStringList difetti;
    for (QAbstractButton *b : finestra->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || !b->isEnabled() || !b->isCheckable()
            || (!qobject_cast<QCheckBox *>(b) && !qobject_cast<QRadioButton *>(b)))
            continue;
        const QKeySequence lettera = QKeySequence::mnemonic(b->text());
        if (lettera.isEmpty()) {
            difetti << b->objectName() + QStringLiteral(": no letter");
            continue;
        }
        const QKeyCombination tasto(lettera[0].key());
        const QList<QWidget *> bersagli = BersagliLettera(finestra, tasto);
        if (bersagli != QList<QWidget *>{b}) {
            QStringList nomi;
            for (QWidget *w : bersagli)
                nomi << w->objectName();
            difetti << b->objectName() + QStringLiteral(": letter shared with ") + nomi.join(u',');
            continue;
        }
        const bool prima = b->isChecked();
        if (prima && qobject_cast<QRadioButton *>(b))
            continue; // a chosen option stays chosen
        QWidget *da = QApplication::focusWidget() ? QApplication::focusWidget() : finestra;
        QTest::keyClick(da, tasto.key(), Qt::AltModifier);
        if (!QTest::qWaitFor([b, prima] { return b->isChecked() != prima; }, 1000))
            difetti << b->objectName() + QStringLiteral(": not ticked by its letter");
        else if (qobject_cast<QCheckBox *>(b))
            b->setChecked(prima);
    }
    return difetti;
}
