/*
 * Passes the writing of a document's XML file, and the proposal of its name, to two functions
 * installed at run time, and builds the names of the document's PDF copy and zip. Until the
 * setters have run, generation answers with a message and the proposal is an empty string.
 */
#include "documents/FileXmlDocumento.h"

#include "core/Ambiente.h"
#include "core/db/TransazioneAzienda.h"
#include "documents/ComandoStampa.h"
#include "documents/DocumentoVendita.h"

namespace {

GeneratoreFileXml &generatore()
{
    // Built at the first call, so a setter that runs during another unit's static initialisation
    // already finds a constructed object.
    static GeneratoreFileXml g;
    return g;
}

PropostaNomeFileXml &proposta()
{
    static PropostaNomeFileXml p;
    return p;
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

QString PropostaFileXml(DatabaseAzienda &db, const DocumentoVendita &documento, const OpzioniFileXml &opzioni)
{
    return proposta() ? proposta()(db, documento, opzioni) : QString();
}

void ImpostaPropostaFileXml(PropostaNomeFileXml p)
{
    proposta() = std::move(p);
}

QString GetNomeAllegatoPDF(const DocumentoVendita &documento)
{
    const TestataDocumento &t = documento.documento().testata;
    return Ambiente::cartellaProgramma() + QStringLiteral("/Documenti PDF/")
           + GetCodiceDocumentoArchivioOttico(documento.tipo().parola, t.data, t.serie, QString::number(t.numero))
           + QStringLiteral(".PDF");
}

QString GetNomeAllegatoZip(const DocumentoVendita &documento)
{
    QString nome = GetNomeAllegatoPDF(documento);
    // Takes off the four characters of ".PDF", so "X.PDF" gives "X.zip".
    nome.chop(4);
    return nome + QStringLiteral(".zip");
}

bool DocumentoVendita::salvaAllegati()
{
    TransazioneAzienda tr(m_db);
    return tr.valida() && scriviAllegati() && tr.commit();
}
