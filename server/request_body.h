#pragma once
// The body of a request as Beast's parser reads it: a text that grows as the bytes arrive,
// never reserved for the length the head declares, so that a request declaring a large body
// and sending little holds little. The buffer at most doubles at each growth and never grows
// past the declared length; before it grows, MayHold is asked whether the new buffer may be
// held, and when it may not, the parser stops with boost::asio::error::no_buffer_space.

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional/optional.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

struct RequestBody {
  struct value_type {
    std::string Text;
    std::function<bool(std::size_t capacity)> MayHold;  // unset: any
  };

  static std::uint64_t size(const value_type& body) { return body.Text.size(); }

  class reader {
   public:
    template <bool isRequest, class Fields>
    reader(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>& length, boost::beast::error_code& error) {
      declared_ = length.value_or(0);
      error = {};
    }

    template <class ConstBufferSequence>
    std::size_t put(const ConstBufferSequence& buffers, boost::beast::error_code& error) {
      std::string& text = body_.Text;
      const std::size_t arrived = boost::asio::buffer_size(buffers);
      const std::size_t size = text.size();
      if (size + arrived > text.capacity()) {
        std::size_t grown = std::max(size + arrived, 2 * text.capacity());
        if (declared_ >= size + arrived) grown = std::min<std::uint64_t>(grown, declared_);
        if (body_.MayHold && !body_.MayHold(grown)) {
          error = boost::asio::error::no_buffer_space;
          return 0;
        }
        text.reserve(grown);
      }
      for (auto part = boost::asio::buffer_sequence_begin(buffers); part != boost::asio::buffer_sequence_end(buffers);
           ++part) {
        text.append(static_cast<const char*>(part->data()), part->size());
      }
      error = {};
      return arrived;
    }

    void finish(boost::beast::error_code& error) { error = {}; }

   private:
    value_type& body_;
    std::uint64_t declared_ = 0;
  };
};
