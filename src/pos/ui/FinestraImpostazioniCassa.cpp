/*
 * Gives the register settings windows their common toolbar, title and saving steps. A derived
 * window passes its toolbar to prepara, which ties one action to Salva and the other to the
 * dialog's reject. Salva goes through the field check and the derived Salva_Record before it
 * closes the dialog. SelezionaOpzione stands apart and shows a stored value on a group of radio
 * buttons.
 */
#include "pos/ui/FinestraImpostazioniCassa.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "pos/ImpostazioniCassa.h"

#include <QAction>
#include <QRadioButton>
#include <QToolBar>

FinestraImpostazioniCassa::FinestraImpostazioniCassa(QWidget *parent)
    : DialogoBase(parent)
{}

void FinestraImpostazioniCassa::prepara(QToolBar *barra)
{
    QAction *salva = aggiungiStrumento(barra,
                                       "mnuSalva",
                                       QStringLiteral("&Salva"),
                                       "document-save",
                                       QStyle::SP_DialogSaveButton);
    QAction *esci = aggiungiStrumento(barra,
                                      "mnuEsci",
                                      QStringLiteral("&Esci"),
                                      "application-exit",
                                      QStyle::SP_DialogCloseButton);
    connect(salva, &QAction::triggered, this, &FinestraImpostazioniCassa::Salva);
    connect(esci, &QAction::triggered, this, &QDialog::reject);
    ImpostaScorciatoieMenu(barra);
    // The name is added to the caption already there, so the caption must be set before this call,
    // and a second call would add the name twice.
    setWindowTitle(windowTitle() + QStringLiteral(" - PC ") + ImpostazioniCassa::nomeComputer());
    ImpostaAltezzaDecimali(this, 315);
    // Centred at its own size, known only once laid out.
    adjustSize();
    CentraForm(this);
}

// The dialog is accepted only after a successful write: a refused field or a failed write leaves
// it open.
void FinestraImpostazioniCassa::Salva()
{
    if (!m_campi->validaCampoAttivo())
        return;
    if (!Salva_Record()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore in fase di salvataggio."), windowTitle());
        return;
    }
    accept();
}

void SelezionaOpzione(const QList<QRadioButton *> &opzioni, const QString &valore)
{
    // Exclusive buttons cannot all be cleared while they stay exclusive.
    for (QRadioButton *o : opzioni) {
        o->setAutoExclusive(false);
        o->setChecked(false);
    }
    // The index is compared as text: with three options " 2 " checks the third, while "02" or "3"
    // leaves them all clear.
    for (int i = 0; i < opzioni.size(); ++i)
        opzioni.at(i)->setChecked(valore.trimmed() == QString::number(i));
    for (QRadioButton *o : opzioni)
        o->setAutoExclusive(true);
}
