#pragma once

#include "controls/ui/PrecedenzaAcceleratore.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>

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

// The labels shown beside a field the user can type in that carry no Alt letter (free captions
// the company names, "lblLibero...", aside), less those the window ran out of letters for.
inline QStringList etichetteSenzaLettera(QWidget *finestra, const QStringList &esclusi = {})
{
    QStringList senza;
    for (QLabel *l : finestra->findChildren<QLabel *>()) {
        QWidget *b = l->buddy();
        if (!b || !l->isVisible() || !b->isVisible() || !b->isEnabled() || b->focusPolicy() == Qt::NoFocus
            || l->objectName().startsWith(QLatin1String("lblLibero")) || esclusi.contains(l->objectName()))
            continue;
        if (auto *t = qobject_cast<QLineEdit *>(b); t && t->isReadOnly())
            continue;
        if (QKeySequence::mnemonic(l->text()).isEmpty())
            senza << l->objectName();
    }
    return senza;
}
