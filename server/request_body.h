#pragma once
// The body of a request as Beast's parser reads it: a std::string that grows as the bytes
// arrive, never reserved for the length the head declares, so that a request declaring a large
// body and sending little holds little. The buffer at most doubles at each growth, and never
// grows past the declared length.

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional/optional.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

struct RequestBody {
  using value_type = std::string;

  static std::uint64_t size(const value_type& body) { return body.size(); }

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
      const std::size_t arrived = boost::asio::buffer_size(buffers);
      const std::size_t size = body_.size();
      if (size + arrived > body_.capacity()) {
        std::size_t grown = std::max(size + arrived, 2 * body_.capacity());
        if (declared_ >= size + arrived) grown = std::min<std::uint64_t>(grown, declared_);
        body_.reserve(grown);
      }
      for (auto part = boost::asio::buffer_sequence_begin(buffers); part != boost::asio::buffer_sequence_end(buffers);
           ++part) {
        body_.append(static_cast<const char*>(part->data()), part->size());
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
