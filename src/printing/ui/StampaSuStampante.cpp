#include "printing/ui/StampaSuStampante.h"

#include "printing/CompressionePdf.h"
#include "printing/RendererStampa.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

bool StampaSuStampante(const DocumentoStampa &d,
                       const QString &stampante,
                       int da,
                       int a,
                       int copie,
                       const std::function<bool(int pagina)> &avanzamento,
                       const QString &fileStampante)
{
    if (d.vuoto() || copie < 1)
        return copie < 1;
    const int primo = std::max(1, da);
    const int ultimo = (a >= 1 && a <= d.numeroPagine()) ? a : d.numeroPagine();
    // The system's printers take the pages as a PDF written by the same engine as the PDF copy:
    // its page buffers are kept and its streams deflated fast here too.
    const CompressioneRapida rapida;
    const MemoriaScritturaPdf memoria;
    for (int c = 0; c < copie; ++c) {
        QPrinter pr(QPrinter::HighResolution);
        if (!stampante.isEmpty())
            pr.setPrinterName(stampante);
        if (!fileStampante.isEmpty())
            pr.setOutputFileName(fileStampante);
        pr.setFullPage(true);
        pr.setPageLayout(RendererStampa::impaginazione(d.pagine[primo - 1]));
        pr.setDocName(QStringLiteral("Corvella"));
        QPainter p;
        if (!p.begin(&pr))
            return false;
        const double scala = pr.resolution() / TwipsPerPollice;
        for (int i = primo; i <= ultimo; ++i) {
            if (avanzamento && !avanzamento(i)) {
                pr.abort();
                return true;
            }
            if (i > primo) {
                pr.setPageLayout(RendererStampa::impaginazione(d.pagine[i - 1]));
                pr.newPage();
            }
            p.save();
            p.scale(scala, scala);
            RendererStampa::disegnaPagina(p, d, i - 1);
            p.restore();
        }
        p.end();
    }
    return true;
}
