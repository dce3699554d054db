#include "documents/FileXmlDocumento.h"

#include "core/db/TransazioneAzienda.h"
#include "documents/DocumentoVendita.h"

namespace {

GeneratoreFileXml &generatore()
{
    static GeneratoreFileXml g;
    return g;
}

} // namespace

EsitoFileXml GeneraFileXml(DatabaseAzienda &db, DocumentoVendita &documento, const OpzioniFileXml &opzioni)
{
    if (!generatore()) {
        EsitoFileXml e;
        e.segnalazioni << QStringLiteral("La generazione della fattura elettronica non è disponibile.");
        return e;
    }
    return generatore()(db, documento, opzioni);
}

void ImpostaGeneratoreFileXml(GeneratoreFileXml g)
{
    generatore() = std::move(g);
}

bool DocumentoVendita::salvaAllegati()
{
    TransazioneAzienda tr(m_db);
    return tr.valida() && scriviAllegati() && tr.commit();
}
