#include "printing/InterfacciaStampa.h"

#include <QFileInfo>
#include <QProcess>

namespace {

class FinestreAnnullate final : public FinestreStampa
{
public:
    void sceltaDestinazione(SceltaDestinazione &s) override { s.destinazione = 0; }
    void sceltaStampante(SuperficieStampa &) override {}
    void impostaPagina(SuperficieStampa &) override {}
    void anteprima(SuperficieStampa &, QObject *) override {}
    QString gestioneFile(TipoGestioneFile, const QString &, QObject *) override { return {}; }
};

// The system's mail client: it shows its own composer, so a direct send becomes a filled-in
// message the user sends.
class PostaXdgEmail final : public PostaStampa
{
public:
    void inviaDirettamente(const MessaggioEmail &m) override { componi(m); }
    void componi(const MessaggioEmail &m) override
    {
        QStringList argomenti{QStringLiteral("--utf8")};
        if (!m.oggetto.isEmpty())
            argomenti << QStringLiteral("--subject") << m.oggetto;
        if (!m.messaggio.isEmpty())
            argomenti << QStringLiteral("--body") << m.messaggio;
        for (const QString &a : m.allegati)
            argomenti << QStringLiteral("--attach") << QFileInfo(a).absoluteFilePath();
        // Addresses only: a text that looks like an option never reaches the command.
        for (const QString &d : m.destinatario.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString a = d.trimmed();
            if (!a.isEmpty() && !a.startsWith(QLatin1Char('-')))
                argomenti << a;
        }
        if (!QProcess::startDetached(QStringLiteral("xdg-email"), argomenti))
            qWarning("xdg-email non avviato");
    }
    // The client is started and not waited for: it reads the attachments later.
    bool allegatiLettiAlRitorno() const override { return false; }
};

FinestreAnnullate g_annullate;
FinestreStampa *g_finestre = &g_annullate;
PostaXdgEmail g_xdg;
PostaStampa *g_posta = &g_xdg;

} // namespace

FinestreStampa &finestreStampa()
{
    return *g_finestre;
}
void installaFinestreStampa(FinestreStampa *f)
{
    g_finestre = f ? f : &g_annullate;
}
PostaStampa &postaStampa()
{
    return *g_posta;
}
void installaPostaStampa(PostaStampa *p)
{
    g_posta = p ? p : &g_xdg;
}
