// The Vorbis encoder's blocks after samples were handed to it: analysed, packed into pages and
// each page given to `page`; `fin` set when the stream's last page went out.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

template <typename Page>
void EcritBlocsVorbis(vorbis_dsp_state* vd, vorbis_block* vb, ogg_stream_state* os, ogg_page* og, Page&& page,
                      bool* fin) {
  while (vorbis_analysis_blockout(vd, vb) == 1) {
    vorbis_analysis(vb, nullptr);
    vorbis_bitrate_addblock(vb);
    ogg_packet op;
    while (vorbis_bitrate_flushpacket(vd, &op) == 1) {
      ogg_stream_packetin(os, &op);
      while (ogg_stream_pageout(os, og) != 0) {
        page(*og);
        if (ogg_page_eos(og)) *fin = true;
      }
    }
  }
}
