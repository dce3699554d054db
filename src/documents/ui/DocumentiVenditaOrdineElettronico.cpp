// The document window's electronic-order area: the "OE" button and the window it opens.
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "core/Avvisi.h"
#include "core/ui/RegistroFinestre.h"
#include "documents/ui/FinestraDatiAggiuntiviFE.h"

#include <QPushButton>

void frmDocumentiVendita::preparaOrdineElettronico()
{
    auto *oe = new QPushButton(QStringLiteral("OE"), this);
    oe->setObjectName(QStringLiteral("Command1"));
    oe->setToolTip(QStringLiteral("Dati aggiuntivi generazione ordine elettronico"));
    ui->layFidoAvvisi->addWidget(oe);
    // Reached by Tab after the last box of its line, pressed by Space or Enter.
    setTabOrder(ui->chkScorporoIva, oe);
    connect(oe, &QPushButton::clicked, this, [this] { ApriDatiAggiuntiviOE(); });
}

// The order window lives with the e-invoice windows above this folder: made by name, and spoken
// to through the same three members as the e-invoice one.
void frmDocumentiVendita::ApriDatiAggiuntiviOE()
{
    if (!Verifica_campi_obbligatori())
        return;
    Genera_Testo_Scadenze();
    QWidget *w = RegistroFinestre::crea(QStringLiteral("frmDocumentiVenditaDatiAggOE"));
    auto *dati = dynamic_cast<FinestraDatiAggiuntiviFE *>(w);
    if (!dati) {
        delete w;
        avvisi().beep();
        return;
    }
    dati->objDocVendita = this;
    dati->Carica_Dati();
    dati->ShowModal(this, nullptr);
}
