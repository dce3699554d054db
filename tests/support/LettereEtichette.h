#pragma once

#include "controls/ui/PrecedenzaAcceleratore.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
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
