#include "documents/frmDocumentiVendita.h"
#include "core/Avvisi.h"
#include "documents/ComandoStampa.h"
#include "documents/DocumentoVendita.h"
#include "documents/frmOfferta.h"

void frmDocumentiVendita::ApriOfferta(bool conStampa)
{
    // The texts belong to the document open in the window.
    if (!inStatoDati()) {
        avvisi().beep();
        return;
    }
    const auto applica = [this](const TestiOfferta &testi) {
        TestataDocumento &t = m_doc->testata();
        t.offOggetto = testi.oggetto;
        t.offAttenzione = testi.attenzione;
        t.offConsegna = testi.consegna;
        t.offNoteApertura = testi.noteApertura;
        t.offNoteChiusura = testi.noteChiusura;
    };
    const TestataDocumento &t = m_doc->documento().testata;
    frmOfferta finestra(this);
    finestra.imposta(m_db, {t.offOggetto, t.offAttenzione, t.offConsegna, t.offNoteApertura, t.offNoteChiusura});
    if (conStampa) {
        finestra.setStampa([this, &finestra, applica](const TestiOfferta &testi) {
            applica(testi);
            if (finestra.modificato())
                segnaModificato();
            // On the user's layout the offer always takes the one named "OFFERTA", whatever the
            // reason names; a layout that cannot print is refused before anything is asked.
            const QString offerta = QStringLiteral("OFFERTA");
            QString parametrica;
            if (GetTipoStampaDocumento(m_db, offerta) == QLatin1String("STAMPA OFFERTA PARAMETRICA")
                && !SceltaStampaParametrica(offerta, parametrica, offerta))
                return;
            StampaStandard(offerta, nullptr, parametrica);
        });
    } else {
        finestra.setStampa({});
    }
    finestra.exec();
    // However the window closed, the texts reach the document; typed ones mark it changed.
    applica(finestra.testi());
    if (finestra.modificato())
        segnaModificato();
}
