#include "einvoice/ParametriFE.h"

#include "core/Impostazioni.h"

namespace ParametriFE {

namespace {

const QString Fepa = QStringLiteral("Export documento vendita FEPA - ");

Chiave fepa(const char *nome, const char *controllo, Tipo tipo, const char *predefinito = "", int voci = 0)
{
    return {Fepa + QString::fromUtf8(nome),
            QString::fromUtf8(controllo),
            tipo,
            QString::fromUtf8(predefinito),
            voci};
}

Chiave altra(const char *nome, const char *controllo, Tipo tipo, const char *predefinito = "", int voci = 0)
{
    return {QString::fromUtf8(nome), QString::fromUtf8(controllo), tipo, QString::fromUtf8(predefinito), voci};
}

} // namespace

const QList<Chiave> &chiavi()
{
    static const QList<Chiave> c = {
        fepa("Arricchimento", "cmbTipoArricchimento", Tipo::Lista, "0", 2),
        fepa("Allega PDF", "chkAllegaPDF", Tipo::Spunta, "0"),
        altra("Archivio SDI: Indice directory iniziale", "cmbDirectoryIniziale", Tipo::Lista, "2", 3),
        altra("Archivio SDI: Usa path personalizzato", "chkPathArchivioSDIPersonalizzato", Tipo::Spunta, "0"),
        altra("Archivio SDI: Path personalizzato", "txtPathArchivioSDI", Tipo::Testo),
        altra("Comando Norvatel", "txtComando", Tipo::Testo),
        altra("Parametro Norvatel", "txtParametro", Tipo::Testo),
        fepa("CF Trasmittente", "txtCFTrasmittente", Tipo::Testo),
        fepa("Telefono Trasmittente", "txtTelefonoTrasmittente", Tipo::Testo),
        fepa("Email Trasmittente", "txtEmailTrasmittente", Tipo::Testo),
        fepa("Codice Terzo Intermediario", "txtCodiceFornitore", Tipo::Testo),
        fepa("Indicatore Soggetto Emittente", "cmbSoggettoEmittente", Tipo::Lista, "", 3),
        fepa("Contropartita ricavi bolli", "txtContropartita0", Tipo::Testo),
        fepa("Contropartita abbuoni", "txtContropartita1", Tipo::Testo),
        altra("Fattura elettronica: foglio stile", "cmbFoglioStile", Tipo::Testo),
        fepa("Riporta linee DDT", "chkRiportaLineeDDT", Tipo::Spunta, "0"),
        fepa("Riporta riferimenti/note", "chkRiportaRiferimentiNote", Tipo::Spunta, "0"),
        fepa("Riporta testo libero", "chkRiportaTestoLibero", Tipo::Spunta, "0"),
        fepa("Riporta note aggiuntive", "chkRiportaNoteAggiuntive", Tipo::Spunta, "0"),
        fepa("Stampa descrizione aggiuntiva", "chkStampaDescrizioneAggiuntiva", Tipo::Spunta, "0"),
        fepa("FILCONAD tipologia fattura", "txtRiportaTipologiaFattura", Tipo::TestoRifilato),
        fepa("FILCONAD punto consegna", "chkRiportaPuntoConsegna", Tipo::Spunta, "0"),
        fepa("Non riportare dati contatto", "chkNoContattoTrasmittente", Tipo::Spunta, "0"),
        fepa("AUTOGRILL punto consegna", "chkRiportaPuntoConsegnaAG", Tipo::Spunta, "0"),
        fepa("COOP ADRIATICA punto consegna", "chkRiportaPuntoConsegnaCA", Tipo::Spunta, "0"),
        fepa("Riporta TipoCodice SA", "chkRiportaTipoCodiceSA", Tipo::Spunta, "0"),
        fepa("Riporta dati lotto", "chkRiportaLotto", Tipo::Spunta, "0"),
        altra("Parametri: controlli fe clienti", "chkControlliFECliFor", Tipo::Spunta, "0"),
    };
    return c;
}

QMap<QString, QString> leggi(DatabaseAzienda &db)
{
    QMap<QString, QString> v;
    for (const Chiave &c : chiavi()) {
        QString t = LeggiRiferimento(db, c.chiave, c.predefinito);
        switch (c.tipo) {
        case Tipo::Spunta:
            t = t == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case Tipo::Lista: {
            bool ok = false;
            const int i = t.trimmed().toInt(&ok);
            t = ok && i >= 0 && i < c.voci ? QString::number(i) : QStringLiteral("0");
            break;
        }
        case Tipo::Testo:
        case Tipo::TestoRifilato:
            break;
        }
        v.insert(c.controllo, t);
    }
    return v;
}

bool scrivi(DatabaseAzienda &db, const QMap<QString, QString> &valori)
{
    bool tutte = true;
    for (const Chiave &c : chiavi()) {
        QString t = valori.value(c.controllo);
        if (c.tipo == Tipo::TestoRifilato)
            t = t.trimmed();
        if (!ScriviRiferimento(db, c.chiave, t))
            tutte = false;
    }
    return tutte;
}

QString chiaveProgressivo()
{
    return Fepa + QStringLiteral("Progressivo file");
}

QString progressivo(DatabaseAzienda &db)
{
    return LeggiRiferimento(db, chiaveProgressivo(), QStringLiteral("0"));
}

bool impostaProgressivo(DatabaseAzienda &db, const QString &valore)
{
    const QString v = valore.trimmed();
    if (v.isEmpty() || v.size() > 9)
        return false;
    for (QChar ch : v)
        if (ch < u'0' || ch > u'9')
            return false;
    return ScriviRiferimento(db, chiaveProgressivo(), v);
}

} // namespace ParametriFE
