/*
 * Switches controls on and off by their kind, dresses a window's boxes and link labels, and checks
 * the date boxes of a filter. The two switching functions mirror each other and test the kinds in
 * the same order, which matters because several Qt input and label classes derive from QFrame.
 */
#include "lookup/ui/ControlliRicerca.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/ui/ControlliForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

bool campoInput(QWidget *c)
{
    return qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c) || qobject_cast<QListWidget *>(c)
           || qobject_cast<QPlainTextEdit *>(c);
}

} // namespace

void AbilitaControllo(QWidget *c)
{
    if (!c)
        return;
    // The tests run from the specific kind to the general one: QLabel, QListWidget and
    // QPlainTextEdit are QFrames too, so testing for a frame first would show or hide them instead
    // of enabling or disabling them.
    if (campoInput(c)) {
        c->setEnabled(true);
        ColoriCampo::impostaSfondo(c, ColoriCampo::normale());
    } else if (qobject_cast<QAbstractButton *>(c) || qobject_cast<QLabel *>(c)) {
        c->setEnabled(true);
    } else if (qobject_cast<QFrame *>(c)) {
        c->setVisible(true);
    }
}

void DisabilitaControllo(QWidget *c, bool svuota)
{
    if (!c)
        return;
    if (campoInput(c)) {
        c->setEnabled(false);
        ColoriCampo::impostaSfondo(c, ColoriCampo::disattivato());
        // Only a single-line box is emptied; a combo, a list or a plain text keeps its content
        // even when svuota is set.
        if (svuota)
            if (auto *t = qobject_cast<QLineEdit *>(c))
                t->clear();
    } else if (qobject_cast<QAbstractButton *>(c) || qobject_cast<QLabel *>(c)) {
        c->setEnabled(false);
    } else if (qobject_cast<QFrame *>(c)) {
        c->setVisible(false);
    }
}

void ImpostaControlliForm(QWidget *finestra, int altezzaTwips)
{
    if (!finestra)
        return;
    // A pixel is 15 twips at 96 dots per inch, so a height of 315 gives 21 pixels.
    for (auto *t : finestra->findChildren<QLineEdit *>())
        t->setFixedHeight(altezzaTwips / 15);
    for (auto *l : finestra->findChildren<QLabel *>()) {
        // A label without the property yields an invalid QVariant, which reads as false, so
        // unmarked labels are left alone.
        if (!l->property("collegamento").toBool())
            continue;
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
        l->setPalette(p);
        l->setCursor(Qt::PointingHandCursor);
    }
}

void VerificaDataFiltro(QLineEdit *campo, bool &errore)
{
    // Cleared first, so the early exits for a missing or bare field report no error.
    errore = false;
    // A masked box reads "//" when bare: its displayed text is the one to compare.
    if (!campo || campo->displayText() == QLatin1String("__/__/____") || campo->text().isEmpty())
        return;
    QString testo = campo->text();
    CompletaAnnoData(testo);
    // The completed text is written back before the test, so the user sees the date that was
    // judged, even a refused one such as 31/02/2024.
    campo->setText(testo);
    if (QDate::fromString(testo, QStringLiteral("dd/MM/yyyy")).isValid())
        return;
    errore = true;
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Data errata."), QStringLiteral("Verifica Data"), Avvisi::Icona::Avviso);
    campo->setFocus();
}
