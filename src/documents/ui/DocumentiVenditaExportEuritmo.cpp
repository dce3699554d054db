// The document window's EDI command: the EURITMO window over this one.
#include "documents/frmDocumentiVendita.h"

#include "core/Avvisi.h"
#include "core/ui/RegistroFinestre.h"
#include "documents/ModelloRigheDocumento.h"
#include "documents/ui/FinestraSuDocumento.h"

#include <QDialog>

#include <memory>

void frmDocumentiVendita::ApriExportEuritmo()
{
    if (!Verifica_campi_obbligatori())
        return;
    Genera_Testo_Scadenze();
    std::unique_ptr<QWidget> w(RegistroFinestre::crea(QStringLiteral("frmDocumentiVenditaExportEuritmo")));
    auto *finestra = dynamic_cast<FinestraSuDocumento *>(w.get());
    auto *dialogo = qobject_cast<QDialog *>(w.get());
    if (!finestra || !dialogo) {
        avvisi().beep();
        return;
    }
    finestra->objDocVendita = this;
    // Passing the flags keeps this a separate dialog: setParent with the parent alone would clear
    // the window flags and embed it in the document window. The unique_ptr still owns it and
    // deletes it on return, which also detaches it from the parent.
    dialogo->setParent(this, dialogo->windowFlags() | Qt::Dialog);
    dialogo->exec();
}

void frmDocumentiVendita::RigheVariateAltrove()
{
    m_modello->aggiorna();
    mostraTotali();
    // Rows changed from another window count as unsaved edits of this document.
    m_modificato = true;
}
