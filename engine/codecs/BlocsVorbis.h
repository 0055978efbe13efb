// An Ogg Vorbis stream being encoded: its states made from the encoder's settings, its headers
// and its blocks packed into pages, each page given to `page`.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

struct FluxVorbis {
  vorbis_comment vc;
  vorbis_dsp_state vd;
  vorbis_block vb;
  ogg_stream_state os;
  ogg_page og;
};

inline void OuvreFluxVorbis(FluxVorbis* v, vorbis_info* vi) {
  vorbis_comment_init(&v->vc);
  vorbis_analysis_init(&v->vd, vi);
  vorbis_block_init(&v->vd, &v->vb);
  ogg_stream_init(&v->os, 111);
}

// Ends the stream and the settings it was made from.
inline void FermeFluxVorbis(FluxVorbis* v, vorbis_info* vi) {
  ogg_stream_clear(&v->os);
  vorbis_block_clear(&v->vb);
  vorbis_dsp_clear(&v->vd);
  vorbis_comment_clear(&v->vc);
  vorbis_info_clear(vi);
}

template <typename Page>
void EcritEntetesVorbis(FluxVorbis* v, Page&& page) {
  ogg_packet header, comments, code;
  vorbis_analysis_headerout(&v->vd, &v->vc, &header, &comments, &code);
  ogg_stream_packetin(&v->os, &header);
  ogg_stream_packetin(&v->os, &comments);
  ogg_stream_packetin(&v->os, &code);
  while (ogg_stream_flush(&v->os, &v->og) != 0) page(v->og);
}

// The blocks after samples were handed to the encoder; `fin` set when the last page went out.
template <typename Page>
void EcritBlocsVorbis(FluxVorbis* v, Page&& page, bool* fin) {
  while (vorbis_analysis_blockout(&v->vd, &v->vb) == 1) {
    vorbis_analysis(&v->vb, nullptr);
    vorbis_bitrate_addblock(&v->vb);
    ogg_packet op;
    while (vorbis_bitrate_flushpacket(&v->vd, &op) == 1) {
      ogg_stream_packetin(&v->os, &op);
      while (ogg_stream_pageout(&v->os, &v->og) != 0) {
        page(v->og);
        if (ogg_page_eos(&v->og)) *fin = true;
      }
    }
  }
}
